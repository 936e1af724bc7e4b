#!/usr/bin/env bash
# Configures and builds the project in build/ (or $QUILLONET_BUILD_DIR) with Ninja.
# Arguments go to the CMake configuration. The build type is $CMAKE_BUILD_TYPE, by default
# RelWithDebInfo, or Debug (assertions on) for a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUILLONET_BUILD_DIR:-build}
build_type=RelWithDebInfo
for arg in "$@"; do
  case $arg in -DQUILLONET_SANITIZE=ON | -DQUILLONET_TSAN=ON) build_type=Debug ;; esac
done
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-$build_type}" "$@" >/dev/null
cmake --build "$build_dir"
