#!/usr/bin/env bash
# Sets up, builds and starts the program: the windows of build/bin/quillonet (arguments
# go to it: an index file to load, -H to start with hints off).
# Without a display ($DISPLAY and $WAYLAND_DISPLAY both unset) the windows cannot come up;
# then it says so and runs the quillonet-cli sample instead: it indexes the sample tree
# that data/ ships and runs a query on it (the query words may be given as arguments;
# default: index quick*).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bin=${QUILLONET_BUILD_DIR:-build}/bin

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/quillonet" "$@"
fi

echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset): running the quillonet-cli sample instead of the windows." >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
index=$work/sample.qlx
"$bin/quillonet-cli" build data/sample -o "$index"
"$bin/quillonet-cli" info "$index"
if [ $# -gt 0 ]; then query=("$@"); else query=(index 'quick*'); fi
echo "Documents holding: ${query[*]}"
"$bin/quillonet-cli" search "$index" "${query[@]}"
