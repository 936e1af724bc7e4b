# Rows of bench/run.sh over the Linux kernel source (--kernel DIR): the store's memory and
# the load. The peak resident memory of a build and of a load of the whole tree beside
# the budget of 12 bytes a row, the distinct words' characters and 64 MB; a search that
# loads the text (no image in the cache) beside one that copies the image and beside
# ripgrep; on Documentation/, the same search beside the two-pass loader of the classic
# store when QUILLONET_OLD_CLI names such a quillonet-cli.
# Sourced by bench/run.sh, which provides the helpers and variables used here.

if [ -n "$kernel_source" ] && [ -d "$kernel_source/Documentation" ]; then
  store_lists=$results/store-lists
  mkdir -p "$store_lists"
  cp data/no_index_words.txt "$store_lists/"
  {
    head -11 data/file_extensions_for_index.txt
    printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
  } >"$store_lists/file_extensions_for_index.txt"
  store_rg=(rg -uu --iglob '*.c' --iglob '*.h' --iglob '*.rst' --iglob '*.txt')
  # The images go to a cache of the benchmark's own; "no image" empties it first.
  store_cache=$results/store-cache
  run_cache=$XDG_CACHE_HOME
  export XDG_CACHE_HOME=$store_cache
  without_image() { rm -rf "$store_cache"; "$@"; }

  echo "Running the store rows ..." >&2
  section "The store and the load, Linux kernel source, whole tree"
  store_index=$results/store-kernel.qlx
  /usr/bin/time -v "$cli" build "$kernel_source" -o "$store_index" --lists "$store_lists" \
    2>"$results/store-build-memory.txt" >/dev/null || true
  rm -rf "$store_cache"
  /usr/bin/time -v "$cli" info "$store_index" 2>"$results/store-load-memory.txt" \
    >"$results/store-info.txt" || true
  rows_in=$(sed -n 2p "$store_index" | tr -d '\r')
  # The distinct words' characters: the word lines 7, 9, ... 5+2E, each counted once.
  distinct_bytes=$(awk -v e="$rows_in" 'NR >= 7 && NR <= 6 + 2 * e && NR % 2 == 1 {
      sub(/\r$/, ""); if (!($0 in seen)) { seen[$0] = 1; n += length($0) } }
      END { print n + 0 }' "$store_index")
  budget_kb=$(((12 * rows_in + distinct_bytes) / 1024 + 64 * 1024))
  for what in build load; do
    peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' \
      "$results/store-$what-memory.txt")
    met=no
    [ "${peak_kb:-0}" -le "$budget_kb" ] && met=yes
    value_row "peak memory of a $what" "<= $((budget_kb / 1024)) MB" "$((peak_kb / 1024)) MB" \
      "$met" "$rows_in rows, distinct words $((distinct_bytes / 1024 / 1024)) MB"
  done
  compare "cli search scheduler, text load / rg -l -i -w (all cores)" "report" "no image" \
    without_image "$cli" search "$store_index" scheduler -- \
    "${store_rg[@]}" -l -i -w scheduler "$kernel_source"
  "$cli" info "$store_index" >/dev/null 2>&1 || true  # the image made again
  compare "cli search scheduler, image / text load" "report" "" \
    "$cli" search "$store_index" scheduler -- \
    without_image "$cli" search "$store_index" scheduler
  "$cli" info "$store_index" >/dev/null 2>&1 || true
  rm -f "$store_index"

  if [ -n "${QUILLONET_OLD_CLI:-}" ]; then
    section "The load beside the classic store's two-pass loader, Documentation/"
    docs_index=$results/store-docs.qlx
    "$cli" build "$kernel_source/Documentation" -o "$docs_index" --lists "$store_lists" \
      >/dev/null 2>&1 || true
    compare "cli search scheduler, text load / old cli search" "report" "no image" \
      without_image "$cli" search "$docs_index" scheduler -- \
      "$QUILLONET_OLD_CLI" search "$docs_index" scheduler
    "$cli" info "$docs_index" >/dev/null 2>&1 || true
    compare "cli search scheduler, image / old cli search" "report" "" \
      "$cli" search "$docs_index" scheduler -- "$QUILLONET_OLD_CLI" search "$docs_index" scheduler
    rm -f "$docs_index"
  fi
  export XDG_CACHE_HOME=$run_cache
fi
