# Rows of bench/run.sh for Unicode's words beside the program before them
# (QUILLONET_OLD_CLI names its quillonet-cli, built alike):
#   - the build of the Linux kernel source (--kernel DIR), each round this program's and
#     then the old one's, under /usr/bin/time -v: the wall time, the CPU time (user and
#     system), the peak resident memory and the index file's size, each as the median
#     ratio of the rounds with the smallest and largest; and the same build beside
#     `rg -l -i -w` of a rare word over the same files, with all cores;
#   - a one-word and an accent-free query on the kernel's index (search of the mapped
#     file), beside the old program's search of its own index;
#   - the build of real text in other scripts: Debian's manual pages in Russian, Ukrainian,
#     Chinese, Japanese and Korean (those of /usr/share/man that are there, unpacked once
#     with gunzip -c), in MB/s beside `rg -c .` over the same files.
# Sourced by bench/run.sh, which provides the helpers and variables used here.

unicode_rg=(rg -uu --iglob '*.c' --iglob '*.h' --iglob '*.rst' --iglob '*.txt')
unicode_lists=$results/unicode-lists
mkdir -p "$unicode_lists"
cp data/no_index_words.txt "$unicode_lists/"
{
  head -11 data/file_extensions_for_index.txt
  printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
} >"$unicode_lists/file_extensions_for_index.txt"  # lines end in CR LF, as the list files do

# timed_build CLI DIR INDEX: one build under /usr/bin/time; prints "wall_ms cpu_ms rss_kb bytes".
timed_build() {
  local measures=$results/unicode-time.txt
  /usr/bin/time -f '%e %U %S %M' -o "$measures" "$1" build "$2" -o "$3" --lists "$unicode_lists" \
    >/dev/null 2>&1 || true
  awk -v bytes="$(stat -c %s "$3" 2>/dev/null || echo 0)" \
    '{ printf "%.0f %.0f %d %d\n", $1 * 1000, ($2 + $3) * 1000, $4, bytes }' "$measures"
}

# The ratio rows of two series of measures (one line "wall cpu rss bytes" per round each).
unicode_ratio_rows() {  # NEW_FILE OLD_FILE
  python3 - "$1" "$2" >>"$rows" <<'ROWS'
import statistics, sys
new = [[float(x) for x in l.split()] for l in open(sys.argv[1]) if l.strip()]
old = [[float(x) for x in l.split()] for l in open(sys.argv[2]) if l.strip()]
def figure(values, unit):
    return f"{statistics.median(values):.0f} [{min(values):.0f}-{max(values):.0f}] {unit}"
for column, what, target, unit, scale in ((0, "wall time", 1.15, "ms", 1),
                                          (1, "CPU time (user + system)", 1.1, "ms", 1),
                                          (2, "peak resident memory", 1.1, "MB", 1 / 1024),
                                          (3, "index file", 1.1, "MB", 1 / 2**20)):
    pairs = [(n[column], o[column]) for n, o in zip(new, old) if o[column] > 0]
    if not pairs:
        continue
    ratios = [n / o for n, o in pairs]
    r = statistics.median(ratios)
    note = (f"{min(ratios):.2f}-{max(ratios):.2f}; "
            f"{figure([n * scale for n, _ in pairs], unit)} / {figure([o * scale for _, o in pairs], unit)}")
    print(f"value\tkernel build, {what} / before Unicode's words\t<= {target}\t{r:.2f}\t"
          f"{'yes' if r <= target else 'NO'}\t{note}")
ROWS
}

if [ -z "$kernel_source" ] || [ ! -d "$kernel_source/Documentation" ]; then
  section "Unicode's words on the kernel tree: left out (give --kernel DIR)"
elif [ -z "${QUILLONET_OLD_CLI:-}" ]; then
  section "Unicode's words on the kernel tree: left out (set QUILLONET_OLD_CLI to the program before them)"
else
  echo "Running the rows of Unicode's words on the kernel tree ..." >&2
  section "Unicode's words: the kernel tree beside the program before them (QUILLONET_OLD_CLI)"
  new_index=$results/unicode-new.qlx
  old_index=$results/unicode-old.qlx
  : >"$results/unicode-new.txt"
  : >"$results/unicode-old.txt"
  rare=zzqxjv
  builds="" scans=""
  "${unicode_rg[@]}" -l -i -w "$rare" "$kernel_source" >/dev/null 2>&1 || true  # the file cache warmed
  for ((round = 0; round < repetitions; round++)); do
    new=$(timed_build "$cli" "$kernel_source" "$new_index")
    echo "$new" >>"$results/unicode-new.txt"
    timed_build "$QUILLONET_OLD_CLI" "$kernel_source" "$old_index" >>"$results/unicode-old.txt"
    builds+="${new%% *},"
    scans+="$(ms_of "${unicode_rg[@]}" -l -i -w "$rare" "$kernel_source"),"
  done
  unicode_ratio_rows "$results/unicode-new.txt" "$results/unicode-old.txt"
  printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "kernel build / rg -l -i -w $rare (all cores)" "<= 4" \
    "${builds%,}" "${scans%,}" "$("$cli" info "$new_index" 2>/dev/null | tail -1)" >>"$rows"
  for word in schedule cafe; do
    found=$("$cli" search "$new_index" "$word" 2>/dev/null | wc -l || true)
    old_found=$("$QUILLONET_OLD_CLI" search "$old_index" "$word" 2>/dev/null | wc -l || true)
    compare "search $word / the same search before" "<= 2" "$found vs $old_found documents" \
      "$cli" search "$new_index" "$word" -- "$QUILLONET_OLD_CLI" search "$old_index" "$word"
  done
  rm -f "$new_index" "$old_index"
fi

# Debian's manual pages in other scripts, unpacked once.
man_text=$bench_dir/manpages-unicode
man_languages=()
for language in ru uk zh_CN zh_TW ja ko; do
  [ -d "/usr/share/man/$language" ] && man_languages+=("$language")
done
if [ ${#man_languages[@]} -eq 0 ]; then
  section "Unicode's words on manual pages: left out (install manpages-ru, manpages-zh)"
else
  if [ "$(cat "$man_text.stamp" 2>/dev/null)" != "${man_languages[*]}" ]; then
    echo "Unpacking the manual pages of ${man_languages[*]} ..." >&2
    rm -rf "$man_text"
    for language in "${man_languages[@]}"; do
      while IFS= read -r -d '' page; do
        relative=${page#/usr/share/man/}
        mkdir -p "$man_text/$(dirname "$relative")"
        gunzip -c "$page" >"$man_text/${relative%.gz}.txt" 2>/dev/null || true
      done < <(find "/usr/share/man/$language" -name '*.gz' -print0)
    done
    echo "${man_languages[*]}" >"$man_text.stamp"
  fi
  megabytes=$(du -sbL "$man_text" | awk '{ printf "%.2f", $1 / 1048576 }')
  files=$(find "$man_text" -name '*.txt' | wc -l)
  man_index=$results/unicode-man.qlx
  section "Unicode's words: Debian's manual pages in ${man_languages[*]} ($files files, $megabytes MB)"
  compare "cli build / rg -c . (all cores)" "report" "MB/s in the rows below" \
    "$cli" build "$man_text" -o "$man_index" --lists "$unicode_lists" -- rg -uu -c . "$man_text"
  python3 - "$rows" "$megabytes" <<'ROWS'
import statistics, sys
rows, megabytes = sys.argv[1], float(sys.argv[2])
last = [l for l in open(rows) if l.startswith("ratio\t")][-1].split("\t")
build = [float(x) for x in last[3].split(",")]
scan = [float(x) for x in last[4].split(",")]
with open(rows, "a") as out:
    for what, times in (("cli build", build), ("rg -c .", scan)):
        speeds = [megabytes / (t / 1000) for t in times]
        out.write(f"value\t{what}, MB/s\treport\t{statistics.median(speeds):.1f}\t-\t"
                  f"[{min(speeds):.1f}-{max(speeds):.1f}] MB/s\n")
ROWS
  rm -f "$man_index"
fi
