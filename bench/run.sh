#!/usr/bin/env bash
# Times quillonet-cli against ripgrep on one generated corpus and prints one table of
# ratios, all measured in this run. Builds Release in build-bench/; the corpus lies in
# $BENCH_DIR (default /tmp/quillonet-bench) and is made once per size.
#
#   bench/run.sh [--megabytes N] [--runs R]
#
# Each time is the best of R runs (default 3) on a warm file cache. ripgrep scans the
# tree afresh for every query, on all cores; quillonet-cli builds its index once on one
# core and then answers each query from the index file, which it loads every time.
set -euo pipefail
cd "$(dirname "$0")/.."

megabytes=10
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --megabytes) megabytes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/run.sh: unknown argument '$1' (try --help)" >&2; exit 64 ;;
  esac
done

scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLONET_TESTS=OFF >/dev/null
cmake --build build-bench --target quillonet-cli >/dev/null
cli=build-bench/bin/quillonet-cli

bench_dir=${BENCH_DIR:-/tmp/quillonet-bench}
corpus=$bench_dir/corpus-${megabytes}mb
words=$bench_dir/corpus-${megabytes}mb.words
if [ ! -s "$words" ] || [ ! -d "$corpus" ]; then
  rm -rf "$corpus" "$words"
  mkdir -p "$bench_dir"
  echo "Writing a corpus of $megabytes MB to $corpus ..."
  python3 bench/gen_corpus.py --megabytes "$megabytes" --out "$corpus" >"$words.tmp"
  mv "$words.tmp" "$words"
fi
# FILES, COMMON_WORD, RARE_WORD, PREFIX, ABSENT_WORD: plain ASCII words of the generator.
# shellcheck disable=SC1090
source "$words"
index=$bench_dir/corpus-${megabytes}mb.qlx

# Best wall-clock time of `runs` runs of the command, in milliseconds. The exit code is
# not looked at: "nothing found" is a result like any other here.
best_ms() {
  local best="" start end elapsed
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    elapsed=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

count_lines() { "$@" 2>/dev/null | wc -l || true; }

# Warm the file cache once, so that neither side pays for the disk.
rg -c -i -w "$ABSENT_WORD" "$corpus" >/dev/null 2>&1 || true

rows=()
add_row() {  # task, quillonet ms, ripgrep ms, quillonet files, ripgrep files
  rows+=("$1|$2|$3|$4|$5")
}

build_ms=$(best_ms "$cli" build "$corpus" -o "$index")
"$cli" build "$corpus" -o "$index" 2>/dev/null
scan_ms=$(best_ms rg -c -i -w "$ABSENT_WORD" "$corpus")
add_row "build index / full scan for an absent word" "$build_ms" "$scan_ms" "-" "-"

for task in "common word|$COMMON_WORD" "rare word|$RARE_WORD" "absent word|$ABSENT_WORD"; do
  label=${task%%|*}
  word=${task#*|}
  q_ms=$(best_ms "$cli" search "$index" "$word")
  r_ms=$(best_ms rg -l -i -w "$word" "$corpus")
  add_row "search: $label ($word)" "$q_ms" "$r_ms" \
    "$(count_lines "$cli" search "$index" "$word")" "$(count_lines rg -l -i -w "$word" "$corpus")"
done

q_ms=$(best_ms "$cli" search "$index" "$PREFIX*")
r_ms=$(best_ms rg -l -i -w "$PREFIX\\w*" "$corpus")
add_row "search: prefix ($PREFIX*)" "$q_ms" "$r_ms" \
  "$(count_lines "$cli" search "$index" "$PREFIX*")" "$(count_lines rg -l -i -w "$PREFIX\\w*" "$corpus")"

both() { rg -l -i -w "$RARE_WORD" "$corpus" | xargs -r -d '\n' rg -l -i -w "$COMMON_WORD"; }
q_ms=$(best_ms "$cli" search "$index" "$COMMON_WORD" "$RARE_WORD")
r_ms=$(best_ms both)
add_row "search: two words, both present" "$q_ms" "$r_ms" \
  "$(count_lines "$cli" search "$index" "$COMMON_WORD" "$RARE_WORD")" "$(count_lines both)"

load_ms=$(best_ms "$cli" info "$index")

echo
echo "Corpus: $corpus ($FILES files, $(du -sh "$corpus" | cut -f1)); index file $(du -h "$index" | cut -f1)"
echo "$("$cli" info "$index" | tail -1)"
echo "ripgrep: $(rg --version | head -1), $(nproc) cores; best of $runs runs; quillonet-cli loads the index in about $load_ms ms of every search"
echo
printf '%-46s %12s %12s %9s %10s %10s\n' "task" "quillonet ms" "ripgrep ms" "ratio" "q. files" "rg files"
for row in "${rows[@]}"; do
  IFS='|' read -r task q r qf rf <<<"$row"
  ratio=$(awk -v q="$q" -v r="$r" 'BEGIN { if (r > 0) printf "%.2f", q / r; else print "-" }')
  printf '%-46s %12s %12s %9s %10s %10s\n' "$task" "$q" "$r" "$ratio" "$qf" "$rf"
done
echo
echo "ratio = quillonet-cli time / ripgrep time (below 1: quillonet-cli is faster)."
echo "Counts may differ a little: ripgrep reads the 8-bit letters as non-letters, quillonet as letters."
