#!/usr/bin/env bash
# Fails when an include of src/ runs up a ring, in either form ("core/x.h" or <core/x.h>),
# or when the logic includes Qt.
# The rings, lowest first:
#   platform < support < state < search_aids < persistence < core < query < app < ui, cli
# documents/ lies above state/ beside search_aids/ and persistence/: they never include
# each other; core/ and query/ may include all three; ui/ and cli/ are two skins that
# never include each other. Qt is included only by ui/ and by the platform files that
# wrap a Qt service (qsettings_store, desktop_launcher, qt_clock).
# Usage: scripts/check-rings.sh [SRC_DIR]   (default: the src/ beside this script)
set -euo pipefail
src=${1:-$(dirname "$0")/../src}

# What each ring may include besides itself.
declare -A below=(
  [platform]=""
  [support]="platform"
  [state]="platform support"
  [documents]="platform support state"
  [search_aids]="platform support state"
  [persistence]="platform support state search_aids"
  [core]="platform support state documents persistence search_aids"
  [query]="platform support state documents persistence search_aids core"
  [app]="platform support state documents persistence search_aids core query"
  [cli]="platform support state documents persistence search_aids core query app"
  [ui]="platform support state documents persistence search_aids core query app"
)
qt_wrappers='^platform/(qsettings_store|desktop_launcher|qt_clock)\.(h|cpp)$'

faults=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  ring=${rel%%/*}
  if [[ -z ${below[$ring]+set} ]]; then
    echo "$rel: $ring/ is not a ring of the layout" >&2
    faults=$((faults + 1))
    continue
  fi
  while IFS=: read -r line target; do
    form=${target:0:1}
    target=${target:1}
    to=${target%%/*}
    if [[ $form == '<' && ($target != */* || -z ${below[$to]+set}) ]]; then
      # A system header: only Qt's are watched.
      if [[ ($target == Q* || $target == qt*) && $ring != ui && ! $rel =~ $qt_wrappers ]]; then
        echo "$rel:$line: the logic includes Qt <$target>" >&2
        faults=$((faults + 1))
      fi
      continue
    fi
    [[ $target == */* ]] || continue  # a header of its own directory
    [[ $to == "$ring" ]] && continue
    if [[ " ${below[$ring]} " != *" $to "* ]]; then
      [[ $form == '<' ]] && shown="<$target>" || shown="\"$target\""
      echo "$rel:$line: $ring/ includes $shown, which is not below it" >&2
      faults=$((faults + 1))
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" |
             sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+).*/\1:\2/')
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((faults > 0)); then
  echo "check-rings: $faults include(s) out of place" >&2
  exit 1
fi
echo "check-rings: every include runs down a ring"
