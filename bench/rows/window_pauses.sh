# Rows of bench/run.sh for the window while it works (bench/window_pauses.py): per case
# the longest pause between two repaints of the main window, and the time from Escape to
# a build stopped, the program itself driven offscreen as a user drives it.
# Sourced by bench/run.sh, which provides the helpers and variables used here.

if ! cmake --build build-bench --target quillonet-repaint-probe >/dev/null 2>&1; then
  section "The window's repaints: left out (no quillonet-repaint-probe: built without the windows?)"
else
  echo "Running the window's repaint cases ..." >&2
  python3 bench/window_pauses.py --no-build --rounds "$repetitions" --kernel "$kernel_source" \
    --bench-dir "$bench_dir" --rows "$rows" >"$results/window-pauses.txt"
fi
