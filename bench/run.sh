#!/usr/bin/env bash
# The benchmark: every long operation of Quillonet beside its floor or its peer tool,
# measured in the same run, printed as one table of ratios (time of the operation / time
# of its baseline) with their targets.
#
#   bench/run.sh [--kernel DIR] [--big-megabytes N] [--two-gigabytes] [--repetitions R]
#                [--clean] [--rows NAME]
#
# Builds Release in build-bench/ (with the Google Benchmark kernels of bench/), writes the
# deterministic corpora of bench/gen_corpus.py under $BENCH_DIR (default
# /tmp/quillonet-bench; each made once and kept for the next run), and times:
#   - the kernels (bench/*_bench.cpp), R repetitions each (default 5), interleaved;
#   - quillonet-cli end to end beside ripgrep, R rounds of both, one after the other;
#   - the rows of bench/rows/*.sh, among them the Linux kernel source tree (--kernel DIR
#     or $QUILLONET_KERNEL_SOURCE: the directory linux-source-6.1 made by
#     `apt-get install linux-source-6.1 && tar xf /usr/src/linux-source-6.1.tar.xz`);
#     without it those rows are left out;
#   - the window while it works (bench/rows/window_pauses.sh runs bench/window_pauses.py):
#     the longest repaint pause of the main window per case and the time from Escape to
#     a build stopped, the program itself driven offscreen; absolute targets, not ratios;
#   - the peak memory of a build and of a load beside the bytes of the rows they fill.
# Every ratio is the median of the R per-round ratios, with their smallest and largest;
# the times beside it are medians with their spread, ripgrep's too.
# The big corpus has 1,024 MB (--big-megabytes N, or 2,048 with --two-gigabytes).
# --clean removes $BENCH_DIR afterwards. The default run takes several minutes.
# --rows NAME runs bench/rows/NAME.sh alone: no corpora, no kernels, no big corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

big_megabytes=1024
repetitions=5
clean=0
only_rows=""
kernel_source=${QUILLONET_KERNEL_SOURCE:-}
while [ $# -gt 0 ]; do
  case "$1" in
    --kernel) kernel_source=$2; shift 2 ;;
    --big-megabytes) big_megabytes=$2; shift 2 ;;
    --two-gigabytes) big_megabytes=2048; shift ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --clean) clean=1; shift ;;
    --rows) only_rows=$2; shift 2 ;;
    -h|--help) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown argument '$1' (try --help)" >&2; exit 64 ;;
  esac
done
if [ "$repetitions" -lt 5 ]; then
  echo "bench/run.sh: a median wants at least 5 repetitions" >&2
  exit 64
fi

# The peers and tools of the rows, for the benchmark only: never the build's.
scripts/install-deps.sh hyperfine recollcmd strace
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLONET_TESTS=OFF \
  -DQUILLONET_BENCH=ON >/dev/null
cmake --build build-bench --target quillonet-cli quillonet_bench quillonet-page-floor >/dev/null
cli=$PWD/build-bench/bin/quillonet-cli
kernels=$PWD/build-bench/bin/quillonet_bench

bench_dir=${BENCH_DIR:-/tmp/quillonet-bench}
mkdir -p "$bench_dir"
results=$bench_dir/results
rm -rf "$results"
mkdir -p "$results"
# The images of the indexes loaded here go to a cache of the run's own, never the user's.
export XDG_CACHE_HOME=$results/cache
# One line per row: kind, label, target, then the figures (see bench/report.py).
rows=$results/rows.tsv
: >"$rows"

# ---- The helpers a file of bench/rows/ uses --------------------------------------------

# ms_of COMMAND...: the wall-clock time of one run in milliseconds; the exit code is not
# looked at ("nothing found" is a result like any other here).
ms_of() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e6 }'
}

# compare LABEL TARGET NOTE OPERATION... -- BASELINE...: R rounds, each running the
# operation and then the baseline; one row with both series. TARGET is "<= X" for the
# ratio, or "report"; NOTE goes beside the figures.
compare() {
  local label=$1 target=$2 note=$3
  shift 3
  local operation=() baseline=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do operation+=("$1"); shift; done
  shift
  baseline=("$@")
  local ops="" bases=""
  "${baseline[@]}" >/dev/null 2>&1 || true  # the file cache warmed for both
  for ((round = 0; round < repetitions; round++)); do
    ops+="$(ms_of "${operation[@]}"),"
    bases+="$(ms_of "${baseline[@]}"),"
  done
  printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "$label" "$target" "${ops%,}" "${bases%,}" "$note" >>"$rows"
}

# value_row LABEL TARGET VALUE MET NOTE: a figure that is not a time ratio (memory, counts);
# MET is yes, no or - (no target).
value_row() {
  printf 'value\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" >>"$rows"
}

# section TITLE: a heading line in the table.
section() {
  printf 'section\t%s\n' "$1" >>"$rows"
}

if [ -n "$only_rows" ]; then
  # shellcheck disable=SC1090
  source "bench/rows/$only_rows.sh"
  python3 bench/report.py --rows "$rows" \
    --header "rg: $(rg --version | sed -n 1p); $(nproc) cores; $repetitions rounds"
  exit 0
fi

# ---- The corpora ---------------------------------------------------------------------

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

# ---- The kernels ---------------------------------------------------------------------

rss_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }

# The full index, and the peak memory of the build that makes it and of a load of it.
full_index=$bench_dir/fill.qlx
/usr/bin/time -v "$cli" build "$bench_dir/fill" -o "$full_index" 2>"$results/build-memory.txt" >/dev/null
/usr/bin/time -v "$cli" info "$full_index" 2>"$results/load-memory.txt" >"$results/info.txt"

echo "Running the kernels ..." >&2
"$kernels" \
  --corpus="mixed 10 MB:$bench_dir/mixed-10" \
  --corpus="full-table corpus:$bench_dir/fill" \
  --corpus="10 MB:$bench_dir/scale-10" \
  --corpus="$big_megabytes MB:$bench_dir/$big" \
  --full-index="$full_index" --special="$bench_dir/special" --hit-word="$HIT_WORD" \
  --query-words="$COMMON_WORD,$MIDDLE_WORD,$RARE_WORD" --scratch="$bench_dir" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.3 \
  --benchmark_format=json --benchmark_out="$results/kernels.json" >/dev/null 2>"$results/kernels.log"
rm -f "$bench_dir/quillonet-bench-save.qlx"

# ---- quillonet-cli and ripgrep on the big corpus ---------------------------------------

echo "Running quillonet-cli and ripgrep ..." >&2
big_dir=$bench_dir/$big
big_index=$bench_dir/$big.qlx
# The search words of the big corpus.
# shellcheck disable=SC1090
source "$bench_dir/$big.words"
section "quillonet-cli beside ripgrep, $big_megabytes MB corpus"
compare "cli build / rg -c -i -w (all cores)" "report" "" \
  "$cli" build "$big_dir" -o "$big_index" -- rg -c -i -w "$ABSENT_WORD" "$big_dir"
compare "cli build / rg -j1 -c -i -w" "report" "" \
  "$cli" build "$big_dir" -o "$big_index" -- rg -j1 -c -i -w "$ABSENT_WORD" "$big_dir"
"$cli" build "$big_dir" -o "$big_index" >/dev/null 2>&1
search_found=$("$cli" search "$big_index" "$COMMON_WORD" 2>/dev/null | wc -l || true)
rg_found=$(rg -l -i -w "$COMMON_WORD" "$big_dir" 2>/dev/null | wc -l || true)
compare "cli search / rg -l -i -w (all cores), a common word" "<= 0.5" \
  "$search_found vs $rg_found files" \
  "$cli" search "$big_index" "$COMMON_WORD" -- rg -l -i -w "$COMMON_WORD" "$big_dir"
compare "cli search / rg -j1 -l -i -w, a common word" "report" "" \
  "$cli" search "$big_index" "$COMMON_WORD" -- rg -j1 -l -i -w "$COMMON_WORD" "$big_dir"
compare "cli search / rg -l -i -w, a rare word" "<= 0.5" "" \
  "$cli" search "$big_index" "$RARE_WORD" -- rg -l -i -w "$RARE_WORD" "$big_dir"
big_info=$("$cli" info "$big_index" | tail -1)
rm -f "$big_index"

# ---- Further rows: one file of bench/rows/ per subject ---------------------------------

# Each file is sourced here with cli, kernels, bench_dir, results, repetitions,
# kernel_source and the helpers above; it adds rows with section, compare and value_row.
for rows_file in bench/rows/*.sh; do
  # shellcheck disable=SC1090
  source "$rows_file"
done

# ---- The table -----------------------------------------------------------------------

stop_words=$(($(wc -l <data/no_index_words.txt) - 6))
python3 bench/report.py --kernels "$results/kernels.json" --rows "$rows" \
  --info "$results/info.txt" --stop-words "$stop_words" \
  --build-rss "$(rss_kb "$results/build-memory.txt")" \
  --load-rss "$(rss_kb "$results/load-memory.txt")" \
  --big "$big_megabytes MB" \
  --header "Corpora: $bench_dir; big corpus: $big_megabytes MB ($big_info)" \
  --header "rg: $(rg --version | sed -n 1p); $(nproc) cores; $repetitions rounds; floors: $(
    grep -o '"label": "[a-z0-9]*"' "$results/kernels.json" | head -1 | cut -d'"' -f4)"

if [ "$clean" -eq 1 ]; then rm -rf "$bench_dir"; fi
