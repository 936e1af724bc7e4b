# Rows of bench/run.sh over the Linux kernel source (--kernel DIR) for the index file as a
# search reads it, in whatever format the program saves by default:
#   - a search with no cache directory at all (none can be made), on the whole tree and on
#     Documentation/, beside rg -l -i -w for a rare word, a common word, two words and a
#     prefix, and beside its floor: a program that maps the index file and reads one byte
#     of each page the search brought into the page cache (bench/tools/page_floor.cpp);
#   - the same rare word after the index's pages are evicted (posix_fadvise DONTNEED on
#     each file, by quillonet-page-floor evict), on Documentation/ beside recollq over a
#     recoll index of the same tree, evicted the same way (each eviction before its
#     timed run, outside the time);
#   - the resident memory of a search (/usr/bin/time -v) and the index file's pages it
#     touched (mincore after an evicted search);
#   - the size of the index file beside today's text .qlx (the index itself when it is
#     text, else the one QUILLONET_OLD_CLI builds);
#   - the whole tree's build beside rg's scan with all cores, and the save's share of it:
#     from the creation of the save's temporary file to its rename onto the index
#     (strace -ttt, those calls alone traced), over the untraced build's median;
#   - the start-up of quillonet-cli --version and of a search of a one-document index
#     beside rg's (each round the mean of hyperfine's runs), and the shared libraries
#     each loads (LD_DEBUG=libs).
# Sourced by bench/run.sh, which provides the helpers and variables used here.

if [ -n "$kernel_source" ] && [ -d "$kernel_source/Documentation" ]; then
  floor=$(dirname "$cli")/quillonet-page-floor
  file_lists=$results/index-file-lists
  mkdir -p "$file_lists"
  cp data/no_index_words.txt "$file_lists/"
  {
    head -11 data/file_extensions_for_index.txt
    printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
  } >"$file_lists/file_extensions_for_index.txt"
  file_rg=(rg -uu --iglob '*.c' --iglob '*.h' --iglob '*.rst' --iglob '*.txt')
  # No cache directory at all: the one named lies under a regular file, so that none can
  # be made, even by root.
  : >"$results/no-cache-here"
  no_cache=(env XDG_CACHE_HOME="$results/no-cache-here/cache")
  rare=thermistor common=include first=spinlock second=mutex prefix=sched
  # rg's answers to the same queries: files that hold both words; words that begin so.
  rg_words() {  # DIR WORD...
    local dir=$1 word=$2
    shift 2
    local found
    found=$("${file_rg[@]}" -l -i -w "$word" "$dir") || true
    for word in "$@"; do
      [ -n "$found" ] || break
      found=$(printf '%s\n' "$found" | xargs -d '\n' rg -l -i -w "$word") || true
    done
    [ -z "$found" ] || printf '%s\n' "$found"
  }
  rg_prefix() { "${file_rg[@]}" -l -i -w "$2"'\w*' "$1" || true; }
  cli_search() { "${no_cache[@]}" "$cli" search "$@" 2>/dev/null || true; }
  lines() { "$@" | wc -l; }

  # cold_compare LABEL TARGET NOTE EVICT_A -- OPERATION -- EVICT_B -- BASELINE: as
  # compare, with each side's pages evicted before its timed run.
  cold_compare() {
    local label=$1 target=$2 note=$3
    shift 3
    local parts=() part=() ops="" bases=""
    while [ $# -gt 0 ]; do
      if [ "$1" = "--" ]; then parts+=("${part[*]@Q}"); part=(); else part+=("$1"); fi
      shift
    done
    parts+=("${part[*]@Q}")
    for ((round = 0; round < repetitions; round++)); do
      eval "${parts[0]}" >/dev/null 2>&1 || true
      ops+="$(eval "ms_of ${parts[1]}"),"
      eval "${parts[2]}" >/dev/null 2>&1 || true
      bases+="$(eval "ms_of ${parts[3]}"),"
    done
    printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "$label" "$target" "${ops%,}" "${bases%,}" "$note" >>"$rows"
  }
  # median LIST...: the median of the numbers among them.
  median() {
    printf '%s\n' "$@" | grep -E '^[0-9.]+$' | sort -n | awk '{ v[NR] = $1 } END {
      print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
  }
  # median_of LABEL: the median of the operation's times of the row LABEL, in ms.
  median_of() {
    # shellcheck disable=SC2046
    median $(awk -F'\t' -v label="$1" '$1 == "ratio" && $2 == label { print $4 }' "$rows" | tr ',' ' ')
  }
  # touched_pages INDEX RANGES OPERATION...: the index's pages the operation brings into
  # the page cache from none, as ranges into RANGES; prints their count.
  touched_pages() {
    local index=$1 ranges=$2
    shift 2
    "$floor" evict "$index"
    "$@" >/dev/null 2>&1 || true
    "$floor" resident "$index" >"$ranges"
    awk -F- '{ n += $2 - $1 + 1 } END { print n + 0 }' "$ranges"
  }

  index=$results/index-file.qlx
  for file_tree in "$kernel_source" "$kernel_source/Documentation"; do
    if [ "$file_tree" = "$kernel_source" ]; then
      what="whole tree" target="<= 0.1"
    else
      what="Documentation/" target="<= 0.2"
    fi
    echo "Running the index file rows ($what) ..." >&2
    section "The index file, Linux kernel source, $what: search with no cache directory"
    "${no_cache[@]}" "$cli" build "$file_tree" -o "$index" --lists "$file_lists" >/dev/null 2>&1 || true
    for query in "$rare" "$common" "$first $second" "$prefix*"; do
      # shellcheck disable=SC2086
      if [ "$query" = "$prefix*" ]; then
        found="$(lines cli_search "$index" "$query") vs $(lines rg_prefix "$file_tree" "$prefix") files"
        compare "cli search $query / rg -l -i -w '$prefix\\w*'" "$target" "$found" \
          cli_search "$index" "$query" -- rg_prefix "$file_tree" "$prefix"
      else
        found="$(lines cli_search "$index" $query) vs $(lines rg_words "$file_tree" $query) files"
        compare "cli search $query / rg -l -i -w" "$target" "$found" \
          cli_search "$index" $query -- rg_words "$file_tree" $query
      fi
    done
    ranges=$results/index-file-pages
    pages=$(touched_pages "$index" "$ranges" cli_search "$index" "$rare")
    compare "cli search $rare / its floor (map, touch its pages)" "report" \
      "$pages pages of $((($(stat -c %s "$index") + 4095) / 4096))" \
      cli_search "$index" "$rare" -- "$floor" touch "$index" "$ranges"
    cold_compare "evicted: cli search $rare / its floor" "report" "both evicted" \
      "$floor" evict "$index" -- cli_search "$index" "$rare" -- \
      "$floor" evict "$index" -- "$floor" touch "$index" "$ranges"

    if [ "$file_tree" = "$kernel_source" ]; then
      section "The index file, whole tree: memory, size, build and save"
      /usr/bin/time -v "${no_cache[@]}" "$cli" search "$index" "$rare" \
        2>"$results/index-file-search-memory.txt" >/dev/null || true
      rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' \
        "$results/index-file-search-memory.txt")
      rg_rss_kb=$({ /usr/bin/time -v "${file_rg[@]}" -l -i -w "$rare" "$file_tree" >/dev/null; } 2>&1 |
        awk -F': ' '/Maximum resident set size/ { print $2 }')
      allowed_kb=$((20 * 1024 + pages * 4))
      met=no
      [ "$rss_kb" -le "$allowed_kb" ] && met=yes
      value_row "resident memory of cli search $rare" "<= 20 MB + touched pages" \
        "$((rss_kb / 1024)) MB" "$met" \
        "touched $pages pages ($((pages * 4 / 1024)) MB) of the index; rg $((rg_rss_kb / 1024)) MB"

      text_index=""
      if head -c 4 "$index" | grep -q $'^10\r$'; then
        text_index=$index
      elif [ -n "${QUILLONET_OLD_CLI:-}" ]; then
        text_index=$results/index-file-text.qlx
        "$QUILLONET_OLD_CLI" build "$file_tree" -o "$text_index" --lists "$file_lists" \
          >/dev/null 2>&1 || true
      fi
      size=$(stat -c %s "$index")
      if [ -n "$text_index" ] && [ -s "$text_index" ]; then
        text_size=$(stat -c %s "$text_index")
        ratio=$(awk -v a="$size" -v b="$text_size" 'BEGIN { printf "%.2f", a / b }')
        met=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.25) ? "yes" : "no" }')
        value_row "index file / text .qlx" "<= 0.25" "$ratio" "$met" \
          "$((size / 1048576)) MB / $((text_size / 1048576)) MB"
      else
        value_row "index file / text .qlx" "<= 0.25" "-" "-" \
          "$((size / 1048576)) MB; no text .qlx (set QUILLONET_OLD_CLI)"
      fi
      [ "$text_index" = "$index" ] || rm -f "$text_index"

      build_label="cli build / rg -c -i -w zzqxjv (all cores)"
      compare "$build_label" "<= 4" "" \
        "$cli" build "$file_tree" -o "$index" --lists "$file_lists" -- \
        "${file_rg[@]}" -c -i -w zzqxjv "$file_tree"
      build_ms=$(median_of "$build_label")
      saves=() writes=() befores=()
      for ((round = 0; round < repetitions; round++)); do
        trace=$results/index-file-save.trace
        strace -f -qq --seccomp-bpf -ttt -e trace=openat,rename,renameat,renameat2 -o "$trace" \
          "$cli" build "$file_tree" -o "$index" --lists "$file_lists" >/dev/null 2>&1 || true
        # The save: from the creation of a file beside the index to its rename onto the
        # index (a call strace shows cut in two starts on a line of its own); and all the
        # build writes, the image of a text index in the cache included, which is written
        # beside the save: from the save's start to the last rename.
        read -r save written before < <(awk -v dir="$(dirname "$index")/" -v target="\"$index\"" '
          /O_CREAT/ && !start && (at = index($0, "\"" dir)) {
            name = substr($0, at + 1 + length(dir)); sub(/".*/, "", name)
            if (name !~ /\//) start = $2
          }
          start && /rename\(/ && index($0, target) { end = $2 }
          start && /rename\(/ { last = $2 }
          !first { first = $2 }
          END {
            if (start && end)
              printf "%.1f %.1f %.1f\n", (end - start) * 1000, (last - start) * 1000,
                     (start - first) * 1000
            else print "- - -"
          }' "$trace")
        saves+=("$save") writes+=("$written") befores+=("$before")
      done
      rm -f "$trace"
      save_ms=$(median "${saves[@]}")
      writes_ms=$(median "${writes[@]}")
      before_ms=$(median "${befores[@]}")
      # What bounds the rest: the cores the build keeps busy.
      /usr/bin/time -f '%P' -o "$results/index-file-cpu.txt" \
        "$cli" build "$file_tree" -o "$index" --lists "$file_lists" >/dev/null 2>&1 || true
      cpu=$(tail -1 "$results/index-file-cpu.txt")
      share=$(awk -v s="$save_ms" -v b="$build_ms" 'BEGIN { printf "%.1f", 100 * s / b }')
      met=$(awk -v s="$share" 'BEGIN { print (s < 10) ? "yes" : "no" }')
      value_row "the save's share of the build" "< 10 %" "$share %" "$met" \
        "save $save_ms ms [$(printf '%s\n' "${saves[@]}" | grep -E '^[0-9.]+$' | sort -n | sed -n '1p;$p' | paste -sd-)] of $build_ms ms; with the cache's image $writes_ms ms; before the save $before_ms ms (traced) at $cpu of one core"
    fi
  done
  rm -f "$index"

  echo "Running the index file rows (evicted, beside recollq) ..." >&2
  section "The index file, Documentation/: a rare word after the index's pages are evicted"
  recoll_dir=$results/recoll
  mkdir -p "$recoll_dir"
  printf 'topdirs = %s\ndbdir = %s\nnoaspell = 1\nloglevel = 1\n' \
    "$kernel_source/Documentation" "$recoll_dir/xapiandb" >"$recoll_dir/recoll.conf"
  recollindex -c "$recoll_dir" >"$recoll_dir/index.log" 2>&1 || true
  "${no_cache[@]}" "$cli" build "$kernel_source/Documentation" -o "$index" --lists "$file_lists" \
    >/dev/null 2>&1 || true
  recoll_db=()
  while IFS= read -r -d '' file; do recoll_db+=("$file"); done \
    < <(find "$recoll_dir/xapiandb" -type f -print0)
  recoll_found=$(recollq -c "$recoll_dir" -b "$rare" 2>/dev/null | wc -l || true)
  cold_compare "evicted: cli search $rare / recollq -b $rare" "<= 2" \
    "$(lines cli_search "$index" "$rare") vs $recoll_found files" \
    "$floor" evict "$index" -- cli_search "$index" "$rare" -- \
    "$floor" evict "${recoll_db[@]}" -- recollq -c "$recoll_dir" -b "$rare"
  recoll_rss_kb=$({ /usr/bin/time -v recollq -c "$recoll_dir" -b "$rare" >/dev/null; } 2>&1 |
    awk -F': ' '/Maximum resident set size/ { print $2 }')
  value_row "resident memory of recollq -b $rare" "report" "$((recoll_rss_kb / 1024)) MB" "-" ""
  rm -rf "$recoll_dir"

  echo "Running the start-up rows ..." >&2
  section "Start-up: quillonet-cli beside rg"
  mkdir -p "$results/startup-tree"
  printf 'one thermistor here\n' >"$results/startup-tree/note.txt"
  startup_index=$results/startup.qlx
  "$cli" build "$results/startup-tree" -o "$startup_index" >/dev/null 2>&1 || true
  # startup_compare LABEL COMMAND -- BASELINE: R rounds, each the mean of hyperfine's
  # runs of both.
  startup_compare() {
    local label=$1
    shift
    local operation=() ops="" bases="" json=$results/startup.json
    while [ "$1" != "--" ]; do operation+=("$1"); shift; done
    shift
    for ((round = 0; round < repetitions; round++)); do
      hyperfine -N --warmup 5 --runs 40 -i --export-json "$json" \
        "${operation[*]}" "$*" >/dev/null 2>&1 || true
      read -r op base < <(python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%.3f %.3f" % (r[0]["mean"] * 1000, r[1]["mean"] * 1000))' "$json")
      ops+="$op," bases+="$base,"
    done
    rm -f "$json"
    printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "$label" "<= 2" "${ops%,}" "${bases%,}" \
      "means of 40 runs a round" >>"$rows"
  }
  startup_compare "cli --version / rg --version" "$cli" --version -- rg --version
  if [ -n "${QUILLONET_OLD_CLI:-}" ]; then
    startup_compare "QUILLONET_OLD_CLI --version / rg --version" \
      "$QUILLONET_OLD_CLI" --version -- rg --version
  fi
  startup_compare "cli search (one document) / rg -l -i -w (one file)" \
    "$cli" search "$startup_index" thermistor -- rg -l -i -w thermistor "$results/startup-tree"
  libraries() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }
  note="rg $(libraries rg -l -i -w thermistor "$results/startup-tree")"
  if [ -n "${QUILLONET_OLD_CLI:-}" ]; then
    note+="; QUILLONET_OLD_CLI $(libraries "$QUILLONET_OLD_CLI" search "$startup_index" thermistor)"
  fi
  value_row "shared libraries a search loads" "report" \
    "$(libraries "$cli" search "$startup_index" thermistor)" "-" "$note"
  rm -rf "$results/startup-tree" "$startup_index"
fi
