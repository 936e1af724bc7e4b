#!/usr/bin/env bash
# Installs a build into a temporary root (DESTDIR) as the package does (prefix /usr) and
# checks what an installation needs: every file in its place, the desktop entry, the
# MIME package and the AppStream metainfo valid, the manual pages readable, quillonet-cli
# working from there with the installed list files, and the installed windows leaving
# the user's home without a desktop entry of their own (a build tree's windows write one),
# and quillonet-cli reading a PDF file through the installed module of format readers, and
# the systemd user unit of quillonet-cli watch.
# With a Debian package, its files are unpacked into the temporary root instead.
# Usage: scripts/check-install.sh [BUILD_DIR [PACKAGE.deb]]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
package=${2:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# The images of the indexes loaded here go to a cache of the check's own.
export XDG_CACHE_HOME=$root/cache
if [ -n "$package" ]; then
  dpkg-deb -x "$package" "$root"
else
  DESTDIR=$root cmake --install "$build_dir" --prefix /usr >/dev/null
fi
usr=$root/usr
gui=$(grep -q '^QUILLONET_GUI:BOOL=OFF' "$build_dir/CMakeCache.txt" && echo no || echo yes)

fail() { echo "check-install: $*" >&2; exit 1; }

# The module of format readers lies in lib/quillonet or lib/<multiarch>/quillonet.
module=$(cd "$usr" && find lib -path '*/quillonet/quillonet-formats.so' 2>/dev/null | head -1)
[ -n "$module" ] || fail "missing /usr/lib/quillonet/quillonet-formats.so"
expected=(bin/quillonet-cli "$module" share/man/man1/quillonet-cli.1.gz
          share/quillonet/no_index_words.txt share/quillonet/file_extensions_for_index.txt
          share/quillonet/quillonet.png share/doc/quillonet/copyright
          share/doc/quillonet/changelog.gz lib/systemd/user/quillonet-watch@.service)
if [ "$gui" = yes ]; then
  expected+=(bin/quillonet share/man/man1/quillonet.1.gz share/applications/quillonet.desktop
             share/mime/packages/quillonet.xml share/metainfo/org.quillonet.quillonet.metainfo.xml
             share/icons/hicolor/64x64/apps/quillonet.png)
fi
for file in "${expected[@]}"; do
  [ -f "$usr/$file" ] || fail "missing /usr/$file"
done
unexpected=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort |
             grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"

for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
if [ "$gui" = yes ]; then
  desktop-file-validate "$usr/share/applications/quillonet.desktop" ||
    fail "the desktop entry is not valid"
  appstreamcli validate --no-net --pedantic "$usr/share/metainfo/org.quillonet.quillonet.metainfo.xml" \
    >/dev/null || fail "the AppStream metainfo is not valid"
  xmllint=$(command -v xmllint || true)
  [ -z "$xmllint" ] || "$xmllint" --noout "$usr/share/mime/packages/quillonet.xml" ||
    fail "the MIME package is not well-formed"
fi

# The user unit runs the installed quillonet-cli.
grep -qx 'ExecStart=/usr/bin/quillonet-cli watch %f' "$usr/lib/systemd/user/quillonet-watch@.service" ||
  fail "quillonet-watch@.service does not run /usr/bin/quillonet-cli watch"

# quillonet-cli finds the installed list files: nothing lies beside it.
"$usr/bin/quillonet-cli" build data/sample -o "$root/sample.qlx" 2>"$root/build.err" ||
  fail "quillonet-cli build failed: $(cat "$root/build.err")"
"$usr/bin/quillonet-cli" search "$root/sample.qlx" index >/dev/null ||
  fail "quillonet-cli search found nothing"
# ...and reads a PDF file with the readers of its installed module.
mkdir "$root/pdf"
cp tests/documents/fixtures/letter.pdf "$root/pdf/"
"$usr/bin/quillonet-cli" build "$root/pdf" -o "$root/pdf.qlx" 2>"$root/build.err" ||
  fail "quillonet-cli build of a PDF file failed: $(cat "$root/build.err")"
[ ! -s "$root/build.err" ] || fail "quillonet-cli did not read a PDF file: $(cat "$root/build.err")"
[ "$("$usr/bin/quillonet-cli" search "$root/pdf.qlx" lighthouse)" = "$root/pdf/letter.pdf" ] ||
  fail "quillonet-cli did not find a word of a PDF file"

# The windows start in a home of their own, first from the build tree, which registers the
# index file type there, then installed, for twice as long as the first took to register
# it: the installed windows must leave the home without a desktop entry of their own.
if [ "$gui" = yes ]; then
  start_windows() {  # PROGRAM HOME: starts it in the background; its id in $windows
    mkdir -p "$2"
    HOME=$2 XDG_DATA_HOME=$2/share XDG_CONFIG_HOME=$2/config QT_QPA_PLATFORM=offscreen \
      "$1" -H </dev/null >/dev/null 2>&1 &
    windows=$!
  }
  stop_windows() { kill "$windows" 2>/dev/null || true; wait "$windows" 2>/dev/null || true; }
  start_windows "$build_dir/bin/quillonet" "$root/home-build"
  tenths=0
  until [ -f "$root/home-build/share/applications/quillonet.desktop" ] || [ $tenths -ge 600 ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  stop_windows
  [ -f "$root/home-build/share/applications/quillonet.desktop" ] ||
    fail "the build tree's windows did not register the index file type within a minute"
  start_windows "$usr/bin/quillonet" "$root/home-installed"
  sleep "$(((2 * tenths + 10) / 10))"
  stop_windows
  [ ! -e "$root/home-installed/share/applications/quillonet.desktop" ] ||
    fail "the installed windows wrote a second desktop entry into the home"
  [ ! -e "$root/home-installed/share/mime/packages/quillonet.xml" ] ||
    fail "the installed windows wrote a second MIME package into the home"
fi
echo "check-install: the installation under /usr holds ${#expected[@]} files and works"
