#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ in build-fuzz/ (clang, -DQUILLONET_FUZZ=ON)
# and runs each for a set time, FUZZ_JOBS of them at once. Each target starts from its
# committed corpus tests/fuzz/corpus/<target>/ and grows a working corpus in
# build-fuzz/corpus/<target>/; with FUZZ_MERGE=1 the committed corpus is replaced by a
# minimized merge of both afterwards. Inputs that fail are kept in
# build-fuzz/artifacts/<target>/ and the script exits non-zero.
#
#   scripts/fuzz.sh [target ...]     targets: index_file index_image word_extraction query
#                                             quick_view documents unicode_words
#   FUZZ_SECONDS (default 600)  FUZZ_JOBS (default 2)  FUZZ_MERGE (default 0)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-fuzz-deps.sh

build=${QUILLONET_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-600}
jobs=${FUZZ_JOBS:-2}
merge=${FUZZ_MERGE:-0}

CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DQUILLONET_FUZZ=ON -DQUILLONET_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quillonet_fuzzers

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

# Longest input per target: documents need room for block edges and the .WPD header.
max_len() {
  case "$1" in
    word_extraction | quick_view) echo 8192 ;;
    documents) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local target=$1
  local program=$build/bin/${target}_fuzz
  local committed=tests/fuzz/corpus/$target
  local work=$build/corpus/$target
  local artifacts=$build/artifacts/$target/
  local log=$build/logs/$target.log
  mkdir -p "$committed" "$work" "$artifacts" "$build/logs"
  local status=0
  "$program" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    "$work" "$committed" >"$log" 2>&1 || status=$?
  local executions
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ "$status" -eq 0 ]; then
    echo "$target: ${executions:-?} executions, nothing found"
  else
    echo "$target: FAILED after ${executions:-?} executions (status $status), see $log and $artifacts"
  fi
  if [ "$merge" = 1 ] && [ "$status" -eq 0 ]; then
    local merged
    merged=$(mktemp -d)
    "$program" -merge=1 -max_len="$(max_len "$target")" "$merged" "$committed" "$work" \
      >>"$log" 2>&1
    rm -rf "$committed"
    mv "$merged" "$committed"
    chmod 755 "$committed"
  fi
  return "$status"
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
