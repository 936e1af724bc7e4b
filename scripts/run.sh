#!/usr/bin/env bash
# Sets up, builds and starts the program: indexes the sample tree that data/ ships and
# runs a query on it with quillonet-cli. The query words may be given as arguments
# (default: index quick*).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bin=${QUILLONET_BUILD_DIR:-build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
index=$work/sample.qlx
"$bin/quillonet-cli" build data/sample -o "$index"
"$bin/quillonet-cli" info "$index"
if [ $# -gt 0 ]; then query=("$@"); else query=(index 'quick*'); fi
echo "Documents holding: ${query[*]}"
"$bin/quillonet-cli" search "$index" "${query[@]}"
