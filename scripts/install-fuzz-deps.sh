#!/usr/bin/env bash
# Installs the Debian packages that fuzzing needs beyond scripts/install-deps.sh: clang
# and its runtime libraries (libFuzzer, the sanitizers), and llvm for the coverage of a
# fuzz run (scripts/fuzz-coverage.sh). Fuzzing is not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang libclang-rt-dev llvm
