#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over every source file of src/, in parallel, with the
# compile commands of a build (default build/; it must have been configured). Fails on
# any finding.
# Usage: scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
[ -f "$build_dir/compile_commands.json" ] || {
  echo "tidy: no $build_dir/compile_commands.json; build first (scripts/build.sh)" >&2
  exit 2
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The findings come coloured; the log keeps them plain.
if ! run-clang-tidy -p "$build_dir" -j "$(nproc)" -quiet "^$(pwd)/src/" 2>&1 |
       sed 's/\x1b\[[0-9;]*m//g' >"$log" ||
   grep -qE '(warning|error): ' "$log"; then
  grep -E -A3 '(warning|error): ' "$log" >&2 || tail -20 "$log" >&2
  echo "tidy: clang-tidy has findings" >&2
  exit 1
fi
echo "tidy: no findings in src/"
