# Rows of bench/run.sh over a copy of the Linux kernel source (--kernel DIR): the live
# index, quillonet-cli watch keeping an index file current while bench/live_index.py
# changes the tree and polls it with search (20 changes, the 95th percentile of the time
# until each is findable, beside a full build of the tree), and the watcher idle (its CPU
# over a minute, its memory beside a load of the same index).
# Sourced by bench/run.sh, which provides the helpers and variables used here.

if [ -z "$kernel_source" ]; then
  section "Live index: left out (give --kernel DIR or QUILLONET_KERNEL_SOURCE)"
else
  live_lists=$results/live-lists
  mkdir -p "$live_lists"
  cp data/no_index_words.txt "$live_lists/"
  {
    head -11 data/file_extensions_for_index.txt
    printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
  } >"$live_lists/file_extensions_for_index.txt"  # lines end in CR LF, as the list files do
  echo "Running the live index rows (about two minutes) ..." >&2
  section "Live index: quillonet-cli watch on a copy of the kernel tree, search polling"
  python3 bench/live_index.py --cli "$cli" --tree "$kernel_source" --lists "$live_lists" \
    --work "$bench_dir/live" --rows "$rows" || echo "bench/live_index.py failed" >&2
fi
