#!/usr/bin/env bash
# Sets up, builds and starts the program: indexes the sample tree that data/ ships and
# runs a query on it with quillonet-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bin=${QUILLONET_BUILD_DIR:-build}/bin
index=$(mktemp -d)/sample.qlx
"$bin/quillonet-cli" build data/sample -o "$index"
"$bin/quillonet-cli" info "$index"
query=${*:-"index quick*"}
echo "Documents holding: $query"
"$bin/quillonet-cli" search "$index" $query
