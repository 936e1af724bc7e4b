# Rows of bench/run.sh over the Linux kernel source (--kernel DIR): the build of its
# Documentation/ and of the whole tree, and a one-word search in each, beside ripgrep
# over the same files (the patterns *.C *.H *.RST *.TXT) with all its threads; on the
# whole tree also the query kernels over its rows.
# Sourced by bench/run.sh, which provides the helpers and variables used here.

if [ -z "$kernel_source" ]; then
  section "Linux kernel source: left out (give --kernel DIR or QUILLONET_KERNEL_SOURCE)"
elif [ ! -d "$kernel_source/Documentation" ]; then
  echo "bench/run.sh: $kernel_source holds no Documentation/ directory" >&2
  exit 64
else
  kernel_lists=$results/kernel-lists
  mkdir -p "$kernel_lists"
  cp data/no_index_words.txt "$kernel_lists/"
  {
    head -11 data/file_extensions_for_index.txt
    printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
  } >"$kernel_lists/file_extensions_for_index.txt"  # lines end in CR LF, as the list files do
  # ripgrep over the files of those patterns, ignore files and hidden files included, as
  # the build reads them.
  kernel_rg=(rg -uu --iglob '*.c' --iglob '*.h' --iglob '*.rst' --iglob '*.txt')

  for kernel_tree in "$kernel_source/Documentation" "$kernel_source"; do
    if [ "$kernel_tree" = "$kernel_source" ]; then what="whole tree"; else what="Documentation/"; fi
    kernel_index=$results/kernel.qlx
    echo "Running the kernel rows ($what) ..." >&2
    section "Linux kernel source, $what"
    "$cli" build "$kernel_tree" -o "$kernel_index" --lists "$kernel_lists" >/dev/null 2>&1 || true
    documents=$("$cli" info "$kernel_index" 2>/dev/null | tail -1)
    files=$("${kernel_rg[@]}" --files "$kernel_tree" | wc -l)
    compare "cli build / rg -c -i -w zzqxjv (all cores)" "<= 1.5" "$documents; rg: $files files" \
      "$cli" build "$kernel_tree" -o "$kernel_index" --lists "$kernel_lists" -- \
      "${kernel_rg[@]}" -c -i -w zzqxjv "$kernel_tree"
    compare "cli build / rg -j1 -c -i -w zzqxjv" "report" "" \
      "$cli" build "$kernel_tree" -o "$kernel_index" --lists "$kernel_lists" -- \
      "${kernel_rg[@]}" -j1 -c -i -w zzqxjv "$kernel_tree"
    if [ "$kernel_tree" = "$kernel_source" ]; then search_target="<= 0.2"; else search_target="<= 0.5"; fi
    found=$("$cli" search "$kernel_index" scheduler 2>/dev/null | wc -l || true)
    rg_found=$("${kernel_rg[@]}" -l -i -w scheduler "$kernel_tree" | wc -l || true)
    compare "cli search scheduler / rg -l -i -w (all cores)" "$search_target" \
      "$found vs $rg_found files" \
      "$cli" search "$kernel_index" scheduler -- "${kernel_rg[@]}" -l -i -w scheduler "$kernel_tree"
    if [ "$kernel_tree" = "$kernel_source" ]; then
      # The query kernels over the tree's own rows, each beside one pass over every row's
      # word number (a floor below the walk over all rows that the query did before).
      "$kernels" --lists="$kernel_lists" --full-index="$kernel_index" --large-store \
        --query-words=include,spinlock,scheduler --benchmark_filter='^query/1 word' \
        --benchmark_repetitions="$repetitions" --benchmark_format=json \
        --benchmark_out="$results/kernel-query.json" >/dev/null 2>&1 || true
      python3 - "$results/kernel-query.json" >>"$rows" <<'ROWS'
import json, sys
try:
    benchmarks = json.load(open(sys.argv[1]))["benchmarks"]
except (OSError, ValueError, KeyError):
    sys.exit(0)
times, found = {}, {}
for b in benchmarks:
    if b.get("run_type") == "iteration":
        times.setdefault(b["run_name"], []).append("%.4f" % b["real_time"])
        found[b["run_name"]] = int(b.get("found", 0))
for kind, target in (("exact", "<= 0.1"), ("prefix", "<= 0.33")):
    name = "query/1 word, %s/real_time" % kind
    base = "query/1 word, %s/baseline/real_time" % kind
    if name in times and base in times:
        print("ratio\tquery 1 word %s / pass over the rows' words\t%s\t%s\t%s\t%d documents found"
              % (kind, target, ",".join(times[name]), ",".join(times[base]), found[name]))
ROWS
    fi
    rm -f "$kernel_index"
  done
fi
