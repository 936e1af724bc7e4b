#!/usr/bin/env bash
# The benchmark: every long operation of Quillonet beside a baseline measured in the same
# run, printed as one table of ratios (time of the operation / time of its baseline).
#
#   bench/run.sh [--big-megabytes N] [--two-gigabytes] [--repetitions R] [--clean]
#
# Builds Release in build-bench/ (with the Google Benchmark kernels of bench/), writes the
# deterministic corpora of bench/gen_corpus.py under $BENCH_DIR (default
# /tmp/quillonet-bench; each made once and kept for the next run), and times:
#   - the kernels (bench/*_bench.cpp), each the best of R repetitions (default 3);
#   - quillonet-cli end to end beside ripgrep on the big corpus (best of R runs);
#   - the peak memory of a build and of a load beside the bytes of the rows they fill.
# The big corpus has 1,024 MB (--big-megabytes N, or 2,048 with --two-gigabytes).
# --clean removes $BENCH_DIR afterwards. The default run takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

big_megabytes=1024
repetitions=3
clean=0
while [ $# -gt 0 ]; do
  case "$1" in
    --big-megabytes) big_megabytes=$2; shift 2 ;;
    --two-gigabytes) big_megabytes=2048; shift ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --clean) clean=1; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown argument '$1' (try --help)" >&2; exit 64 ;;
  esac
done

scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLONET_TESTS=OFF \
  -DQUILLONET_BENCH=ON >/dev/null
cmake --build build-bench --target quillonet-cli quillonet_bench >/dev/null
cli=$PWD/build-bench/bin/quillonet-cli
kernels=$PWD/build-bench/bin/quillonet_bench

bench_dir=${BENCH_DIR:-/tmp/quillonet-bench}
mkdir -p "$bench_dir"
# A corpus is made again when the generator changed since it was written.
generator_sum=$(sha1sum bench/gen_corpus.py data/no_index_words.txt | sha1sum | cut -c1-12)

# corpus NAME ARGS...: writes $bench_dir/NAME (and NAME.words) unless it is there already.
corpus() {
  local name=$1
  shift
  local dir=$bench_dir/$name
  if [ "$(cat "$dir.stamp" 2>/dev/null)" != "$generator_sum" ] || [ ! -s "$dir.words" ]; then
    rm -rf "$dir" "$dir.words" "$dir.stamp"
    echo "Writing the corpus $name ..." >&2
    python3 bench/gen_corpus.py --out "$dir" "$@" >"$dir.words.tmp"
    mv "$dir.words.tmp" "$dir.words"
    echo "$generator_sum" >"$dir.stamp"
  fi
}

big=scale-$big_megabytes
# Only one big corpus is kept: it takes gigabytes.
for old in "$bench_dir"/scale-*; do
  case "$(basename "$old")" in
    scale-10|scale-10.*|"$big"|"$big".*) ;;
    *) rm -rf "$old" ;;
  esac
done
corpus mixed-10 --shape mixed --megabytes 10
corpus fill --shape fill
corpus special --shape special
corpus scale-10 --shape scale --megabytes 10
corpus "$big" --shape scale --megabytes "$big_megabytes"

# COMMON_WORD, MIDDLE_WORD, RARE_WORD, ABSENT_WORD (fill); HIT_WORD (special).
# shellcheck disable=SC1090
source "$bench_dir/special.words"
# shellcheck disable=SC1090
source "$bench_dir/fill.words"

results=$bench_dir/results
mkdir -p "$results"
rss_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

# The full index, and the peak memory of the build that makes it and of a load of it.
full_index=$bench_dir/fill.qlx
/usr/bin/time -v "$cli" build "$bench_dir/fill" -o "$full_index" 2>"$results/build-memory.txt" >/dev/null
/usr/bin/time -v "$cli" info "$full_index" 2>"$results/load-memory.txt" >"$results/info.txt"
build_rss=$(rss_kb "$results/build-memory.txt")
load_rss=$(rss_kb "$results/load-memory.txt")

echo "Running the kernels ..." >&2
"$kernels" \
  --corpus="mixed 10 MB:$bench_dir/mixed-10" \
  --corpus="full-table corpus:$bench_dir/fill" \
  --corpus="10 MB:$bench_dir/scale-10" \
  --corpus="$big_megabytes MB:$bench_dir/$big" \
  --full-index="$full_index" --special="$bench_dir/special" --hit-word="$HIT_WORD" \
  --query-words="$COMMON_WORD,$MIDDLE_WORD,$RARE_WORD" --scratch="$bench_dir" \
  --benchmark_repetitions="$repetitions" --benchmark_min_time=0.3 \
  --benchmark_format=json --benchmark_out="$results/kernels.json" >/dev/null 2>"$results/kernels.log"
rm -f "$bench_dir/quillonet-bench-save.qlx"

# Best wall-clock time of `repetitions` runs of a command, in milliseconds; its exit code
# is not looked at ("nothing found" is a result like any other here).
best_ms() {
  local best="" start end elapsed
  for ((i = 0; i < repetitions; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    elapsed=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

echo "Running quillonet-cli and ripgrep ..." >&2
big_dir=$bench_dir/$big
big_index=$bench_dir/$big.qlx
# The search words of the big corpus.
# shellcheck disable=SC1090
source "$bench_dir/$big.words"
rg -c -i -w "$ABSENT_WORD" "$big_dir" >/dev/null 2>&1 || true  # warm the file cache
e2e_build=$(best_ms "$cli" build "$big_dir" -o "$big_index")
e2e_rg=$(best_ms rg -c -i -w "$ABSENT_WORD" "$big_dir")
e2e_rg1=$(best_ms rg -j1 -c -i -w "$ABSENT_WORD" "$big_dir")
"$cli" build "$big_dir" -o "$big_index" >/dev/null 2>&1
e2e_search=$(best_ms "$cli" search "$big_index" "$COMMON_WORD")
e2e_rgl=$(best_ms rg -l -i -w "$COMMON_WORD" "$big_dir")
e2e_rgl1=$(best_ms rg -j1 -l -i -w "$COMMON_WORD" "$big_dir")
e2e_search_rare=$(best_ms "$cli" search "$big_index" "$RARE_WORD")
e2e_rgl_rare=$(best_ms rg -l -i -w "$RARE_WORD" "$big_dir")
search_found=$("$cli" search "$big_index" "$COMMON_WORD" 2>/dev/null | wc -l || true)
rg_found=$(rg -l -i -w "$COMMON_WORD" "$big_dir" 2>/dev/null | wc -l || true)
big_info=$("$cli" info "$big_index" | tail -1)
rm -f "$big_index"

python3 - "$results/kernels.json" <<EOF
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
best = {}
bps = {}
for r in runs:
    if r.get("run_type") != "iteration" or r.get("error_occurred"):
        continue
    name = r["run_name"].removesuffix("/real_time")
    t = r["real_time"]  # milliseconds
    if name not in best or t < best[name]:
        best[name] = t
        bps[name] = r.get("bytes_per_second", 0)

rows = []
def row(what, ratio, target, note=""):
    rows.append((what, ratio, target, note))
def pair(name, baseline=None):
    baseline = baseline or name + "/baseline"
    if name in best and baseline in best:
        return best[name] / best[baseline], best[name], best[baseline]
    return None, None, None

big = "$big_megabytes MB"
for label in (big, "10 MB", "full-table corpus", "mixed 10 MB"):
    r, a, b = pair("build/" + label)
    row(f"build, {label}" + ("" if label.endswith("corpus") else " corpus"), r, "<= 2" if label == big else "", f"{a:.0f} ms / {b:.0f} ms" if r else "")
if "build/" + big in bps and "build/10 MB" in bps:
    per_byte = bps["build/10 MB"] / bps["build/" + big]
    row(f"build per byte, {big} / 10 MB", per_byte, "<= 2")
r, a, b = pair("extract/pathological", "extract/ordinary")
row("20,000-word document / ordinary text, per byte", r, "<= 1.5", f"{a:.1f} ms / {b:.1f} ms" if r else "")
for prefix in ("exact", "prefix"):
    for n, words in ((1, "1 word"), (2, "2 words"), (3, "3 words")):
        r, a, b = pair(f"query/{words}, {prefix}")
        row(f"query, {words}, {prefix} (5,000,000 rows)", r, "<= 1.5", f"{a:.1f} ms / {b:.1f} ms" if r else "")
r, a, b = pair("load")
row("loadIndexFile, full index", r, "<= 3", f"{a:.0f} ms / {b:.0f} ms" if r else "")
r, a, b = pair("load-fresh-store")
row("loadIndexFile into a fresh store (first touch)", r, "", f"{a:.0f} ms / {b:.0f} ms" if r else "")
r, a, b = pair("save")
row("saveIndexFile, full index", r, "<= 2", f"{a:.0f} ms / {b:.0f} ms" if r else "")
r, a, b = pair("save", "save-synced/baseline")
row("saveIndexFile / write and fsync", r, "", f"{a:.0f} ms / {b:.0f} ms" if r else "")
r, a, b = pair("quick view")
row("quick view, hit 100 MB into a file", r, "<= 3", f"{a:.0f} ms / {b:.0f} ms" if r else "")

e2e = [
    ("cli build / rg -c -i -w (all cores)", $e2e_build / $e2e_rg, "report", "$e2e_build ms / $e2e_rg ms"),
    ("cli build / rg -j1 -c -i -w", $e2e_build / $e2e_rg1, "< 1 if possible", "$e2e_build ms / $e2e_rg1 ms"),
    ("cli search / rg -l -i -w (all cores), a common word", $e2e_search / $e2e_rgl, "<= 0.5", "$e2e_search ms / $e2e_rgl ms; $search_found vs $rg_found files"),
    ("cli search / rg -j1 -l -i -w", $e2e_search / $e2e_rgl1, "", "$e2e_search ms / $e2e_rgl1 ms"),
    ("cli search / rg -l -i -w, a rare word", $e2e_search_rare / $e2e_rgl_rare, "<= 0.5", "$e2e_search_rare ms / $e2e_rgl_rare ms"),
]
for e in e2e:
    row(*e)

rows_bytes = lambda entries, documents, stops: entries * 35 + documents * 161 + stops * 31
import re
info = open("$results/info.txt").read()
m = re.search(r"(\d+) in (\d+) documents", info)
entries, documents = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
used = rows_bytes(entries, documents, $(( $(wc -l < data/no_index_words.txt) - 6 ))) / 2**20
for what, kb in (("build", $build_rss), ("load", $load_rss)):
    over = kb / 1024 - used
    rows.append((f"peak memory of a {what} - its table rows", None, "<= 64 MB",
                 f"{kb / 1024:.0f} MB - {used:.0f} MB = {over:.0f} MB"))

def fmt(r):
    return "-" if r is None else f"{r:.2f}"
print()
print("Corpora: $bench_dir; big corpus: $big_megabytes MB ($big_info)")
print("rg: $(rg --version | head -1); $(nproc) cores; best of $repetitions")
print()
print(f"{'operation':<52} {'ratio':>7}  {'target':<16} figures")
for what, ratio, target, note in rows:
    print(f"{what:<52} {fmt(ratio):>7}  {target:<16} {note}")
print()
print("ratio = time of the operation / time of its baseline, measured in this run.")
EOF

if [ "$clean" -eq 1 ]; then rm -rf "$bench_dir"; fi
