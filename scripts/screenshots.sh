#!/usr/bin/env bash
# Takes the README's screenshots of the windows on a virtual X display, with a window
# manager, as a user sees them: docs/screenshots/main-window.png (a search and its quick
# view), docs/screenshots/build-report.png (the one report at the end of a build) and
# docs/screenshots/scripts.png (a Russian query and the quick view of a document in
# Russian, Greek, Chinese, Arabic and Hebrew).
#
#   scripts/screenshots.sh [TREE]
#
# TREE is the directory indexed for the main window, by default data/sample (the
# kernel's Documentation/ makes a fuller picture). Needs a build in build/ (or
# $QUILLONET_BUILD_DIR) and: apt-get install xvfb openbox imagemagick xdotool, with fonts
# for the scripts shown (the program ships none): fonts-dejavu-core and fonts-noto-cjk
# (or fonts-droid-fallback).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUILLONET_BUILD_DIR:-build}
tree=$(realpath "${1:-data/sample}")
work=$(mktemp -d /tmp/quillonet-screenshots-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
"$build_dir/bin/quillonet-cli" build "$tree" -o "$work/index.qlx" >/dev/null 2>&1
# A tree with entries that cannot be read, for the report.
mkdir -p "$work/tree/notes"
for n in 1 2 3; do printf 'memory barriers and ordering %s\n' "$n" >"$work/tree/notes/ok$n.txt"; done
for n in 1 2 3 4 5 6; do mkdir -p "$work/tree/notes/.locked-draft-$n.txt"; done
# A document in several scripts, a line indented by a TAB, for the quick view.
mkdir -p "$work/scripts"
printf '%s\n' \
  'Ядро Linux — монолитное ядро операционной системы.' \
  $'\tОтступ табуляцией: версия 6.1, файл <linux/device.h>.' \
  'Ο πυρήνας Linux είναι ελεύθερο λογισμικό (GPL-2.0).' \
  'Linux内核是一个开源的操作系统内核，东京和北京。' \
  'نواة لينكس هي نواة نظام تشغيل حرة ومفتوحة المصدر.' \
  'עברית: ליבת לינוקס היא תוכנה חופשית.' \
  "Les élèves français lisent «Bonjour» à l'école." >"$work/scripts/languages.txt"
"$build_dir/bin/quillonet-cli" build "$work/scripts" -o "$work/scripts.qlx" >/dev/null 2>&1
for lang in ru el zh ar he; do
  [ -n "$(fc-list ":lang=$lang" family 2>/dev/null)" ] || echo "no font for $lang: its letters show as boxes" >&2
done

export SHOTS=$PWD/docs/screenshots BIN=$PWD/$build_dir/bin WORK=$work
xvfb-run -a -s "-screen 0 1180x760x24" bash -c '
  set -e
  openbox >/dev/null 2>&1 &
  sleep 1
  "$BIN/quillonet" "$WORK/index.qlx" -H >/dev/null 2>&1 &
  program=$!
  window=$(xdotool search --sync --name "Quillonet   \[")
  xdotool windowactivate --sync "$window" windowsize "$window" 1100 680 windowmove "$window" 40 30
  sleep 1
  xdotool type --delay 20 "index quick*"
  xdotool key Return
  sleep 1
  xdotool key Tab Down
  sleep 1
  import -window root "$SHOTS/main-window.png"

  # The build of a tree with six entries that cannot be read: one report at its end.
  xdotool key ctrl+n
  sleep 1
  xdotool key space
  sleep 1
  xdotool type --delay 10 "$WORK/tree/notes"
  xdotool key Return
  sleep 1
  xdotool key Return
  sleep 2
  import -window root "$SHOTS/build-report.png"
  kill "$program"
  wait "$program" || true
  sleep 1

  # A Russian query typed into the query box, and the document of several scripts.
  "$BIN/quillonet" "$WORK/scripts.qlx" -H >/dev/null 2>&1 &
  program=$!
  window=$(xdotool search --sync --name "Quillonet   \[")
  xdotool windowactivate --sync "$window" windowsize "$window" 1100 420 windowmove "$window" 40 30
  sleep 1
  xdotool type --delay 20 "ядро"
  xdotool key Return
  sleep 1
  # The one document found is selected as a user does, by a click on it.
  xdotool mousemove 150 207 click 1
  sleep 1
  import -window root -crop 1180x480+0+0 "$SHOTS/scripts.png"
  kill "$program"
'
echo "screenshots in docs/screenshots/"
