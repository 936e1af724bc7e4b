#!/usr/bin/env bash
# Installs the Debian packages that fuzzing needs beyond scripts/install-deps.sh: clang
# and its runtime libraries (libFuzzer, the sanitizers). Fuzzing is not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang libclang-rt-dev
