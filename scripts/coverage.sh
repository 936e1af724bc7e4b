#!/usr/bin/env bash
# Builds the suite instrumented for coverage (Debug, in build-coverage/ or
# $QUILLONET_BUILD_DIR), runs it, and prints the lines and branches of src/ that it runs,
# file by file, with gcovr. With --html DIR it also writes a browsable report there.
# Arguments after the options go to the CMake configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
html=""
if [ "${1:-}" = --html ]; then
  html=$2
  shift 2
fi
export QUILLONET_BUILD_DIR=${QUILLONET_BUILD_DIR:-build-coverage}
scripts/install-deps.sh gcovr
CMAKE_BUILD_TYPE=Debug scripts/build.sh -DQUILLONET_COVERAGE=ON "$@" >/dev/null
# Counts of an earlier run would add up with this one.
find "$QUILLONET_BUILD_DIR" -name '*.gcda' -delete
# The tests that run a save under a file-size limit would cut the count files short
# (their own and every other program's after them): they run first, counting nowhere.
limited='FileSizeLimit\.|AFileSizeLimitFailsTheWriteAndKeepsTheOldFile|ASaveThatFailsPartWayClosesItsFiles'
nowhere=$(mktemp -d)
trap 'rm -rf "$nowhere"' EXIT
failed=0
GCOV_PREFIX=$nowhere GCOV_ERROR_FILE=/dev/null QT_QPA_PLATFORM=offscreen \
  ctest --test-dir "$QUILLONET_BUILD_DIR" -R "$limited" </dev/null >/dev/null || failed=1
QT_QPA_PLATFORM=offscreen ctest --test-dir "$QUILLONET_BUILD_DIR" -E "$limited" -j "$(nproc)" \
  </dev/null >/dev/null || failed=1
[ $failed -eq 0 ] || echo "coverage: some tests failed; the report counts what ran" >&2
options=(--root . --filter 'src/' --object-directory "$QUILLONET_BUILD_DIR" -j "$(nproc)"
         --exclude-unreachable-branches --exclude-throw-branches)
gcovr "${options[@]}" --txt --sort-percentage
if [ -n "$html" ]; then
  mkdir -p "$html"
  gcovr "${options[@]}" --html-details "$html/index.html"
  echo "coverage: the report is in $html/index.html"
fi
