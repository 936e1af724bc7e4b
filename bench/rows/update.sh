# Rows of bench/run.sh over the Linux kernel source (--kernel DIR) for quillonet-cli update:
# on a copy of the tree (hard links, but for the one file that is changed, which is a
# copy of its own), R interleaved rounds of
#   - the full build of the copy (the baseline of both update rows),
#   - update with nothing changed,
#   - update after one line was appended to kernel/sched/core.c (outside the time),
#   - rg -c over the same files with all cores (beside the build, for scale),
# each including its save. Targets: nothing changed at most 1/4 of the build (and at most
# 0.5 s), one file changed at most 1/3 of it.
# Sourced by bench/run.sh, which provides the helpers and variables used here.

if [ -n "$kernel_source" ] && [ -d "$kernel_source/Documentation" ]; then
  update_lists=$results/update-lists
  mkdir -p "$update_lists"
  cp data/no_index_words.txt "$update_lists/"
  {
    head -11 data/file_extensions_for_index.txt
    printf '%s\r\n' '*.C' '*.H' '*.RST' '*.TXT'
  } >"$update_lists/file_extensions_for_index.txt"
  update_tree=$bench_dir/update-tree
  rm -rf "$update_tree"
  cp -al "$kernel_source" "$update_tree"
  changed=$update_tree/kernel/sched/core.c
  cp --remove-destination "$kernel_source/kernel/sched/core.c" "$changed"
  update_index=$results/update.qlx
  update_rg=(rg -uu --iglob '*.c' --iglob '*.h' --iglob '*.rst' --iglob '*.txt' -c -i -w zzqxjv)
  echo "Running the update rows ..." >&2
  section "Linux kernel source, whole tree: update"
  "$cli" build "$update_tree" -o "$update_index" --lists "$update_lists" >/dev/null 2>&1 || true
  "${update_rg[@]}" "$update_tree" >/dev/null 2>&1 || true
  builds="" nothing="" one="" rgs=""
  for ((round = 0; round < repetitions; round++)); do
    builds+="$(ms_of "$cli" build "$update_tree" -o "$update_index" --lists "$update_lists"),"
    nothing+="$(ms_of "$cli" update "$update_index" --lists "$update_lists"),"
    echo "zzqxupdate$round" >>"$changed"
    one+="$(ms_of "$cli" update "$update_index" --lists "$update_lists"),"
    rgs+="$(ms_of "${update_rg[@]}" "$update_tree"),"
  done
  found=$("$cli" search "$update_index" "zzqxupdate$((repetitions - 1))" 2>/dev/null | wc -l || true)
  documents=$("$cli" info "$update_index" 2>/dev/null | tail -1)
  printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "update, nothing changed / build" "<= 0.25" \
    "${nothing%,}" "${builds%,}" "$documents" >>"$rows"
  printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "update, one file changed / build" "<= 0.33" \
    "${one%,}" "${builds%,}" "the appended word found in $found document" >>"$rows"
  printf 'ratio\t%s\t%s\t%s\t%s\t%s\n' "build / rg -c -i -w (all cores), same rounds" "report" \
    "${builds%,}" "${rgs%,}" "" >>"$rows"
  nothing_median=$(printf '%s\n' "${nothing%,}" | tr , '\n' | sort -n | awk '{ v[NR] = $1 }
    END { printf "%.0f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  value_row "update, nothing changed: median wall-clock" "<= 500 ms" "$nothing_median ms" \
    "$([ "$nothing_median" -le 500 ] && echo yes || echo no)" ""
  rm -rf "$update_tree"
fi
