#!/usr/bin/env bash
# The code a fuzz target's inputs reach: builds the target's corpus replay with clang's
# source-based coverage in build-fuzz-coverage/, replays the committed corpus
# tests/fuzz/corpus/<target>/ and the working corpus that scripts/fuzz.sh grew in
# build-fuzz/corpus/<target>/, and prints llvm-cov's report for the given source files
# (all of src/ when none are given). Run scripts/fuzz.sh first for a grown corpus.
#
#   scripts/fuzz-coverage.sh TARGET [SOURCE ...]
#   e.g. scripts/fuzz-coverage.sh index_file src/persistence/buffered_lines.h src/persistence/line_file.cpp
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-fuzz-deps.sh

target=${1:?usage: scripts/fuzz-coverage.sh TARGET [SOURCE ...]}
shift
build=${QUILLONET_FUZZ_COVERAGE_DIR:-build-fuzz-coverage}
work=${QUILLONET_FUZZ_BUILD_DIR:-build-fuzz}/corpus/$target

CXX=clang++ CC=clang cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLONET_GUI=OFF \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" --target "replay_$target" >/dev/null

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
run=0
for corpus in "tests/fuzz/corpus/$target" "$work"; do
  [ -d "$corpus" ] || continue
  run=$((run + 1))
  LLVM_PROFILE_FILE="$profiles/$run.profraw" \
    "$build/bin/replay_$target" "$corpus" 2>&1 | tail -1 | sed "s|^|$corpus: |"
done
llvm-profdata merge -o "$profiles/merged.profdata" "$profiles"/*.profraw
if [ $# -eq 0 ]; then set -- src; fi
llvm-cov report "$build/bin/replay_$target" -instr-profile="$profiles/merged.profdata" "$@"
