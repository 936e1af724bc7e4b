#!/usr/bin/env bash
# Sets up, builds and runs every test. Exits non-zero when a test fails. Arguments go to
# the CMake configuration (.ci/run adds -DQUILLONET_SANITIZE=ON for a second build, and
# -DQUILLONET_TSAN=ON for a third).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
build_dir=${QUILLONET_BUILD_DIR:-build}
# Under the sanitizers a report fails the test that made it; show where it came from.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$(pwd)/scripts/tsan-suppressions.txt}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" </dev/null
