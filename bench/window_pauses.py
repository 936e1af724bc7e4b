#!/usr/bin/env python3
"""The window's longest repaint pause while it works, and how soon Escape stops a build:
the program itself (build-bench/bin/quillonet-repaint-probe: its own main() with the
repaint probe of bench/window/ hooked in) plays each case as a user does, R interleaved
rounds, each run a fresh process in a home of its own. Prints a row per case, the median
of the rounds with the smallest and largest.

    bench/window_pauses.py [--rounds R] [--kernel DIR] [--xvfb] [--rows FILE] [--no-build]

The probe marks a 2 x 2 pixel widget of its own in the main window for repainting every
10 ms and notes each paint; the longest time between two paints, from the user's action
until the windows show the work is over and 0.5 s after, is the case's pause (0 ms at
best: a freeze of 0 is a result like any other). The end is what the user sees (a status
text, the caption, the quick view filled), so the probe works whether the program does
the work in the handler with nested event loops or on worker threads.

The cases:
  open        a result clicked that is a PDF file of 2,700 pages (its hit on the last
              page), after a click on another result: the pause, and the time until
              the quick view shows the hit;
  build       "Build index" of the folder that holds it (with a small text file): the
              pause, and the build's time;
  build-stop  the same, Escape pressed 300 ms into the build: the time from the key until
              the dialog says STOPPED (the target), and the pause;
  save        Ctrl+S of the Linux kernel tree's index (--kernel DIR or
              $QUILLONET_KERNEL_SOURCE; without it, a generated corpus of 200 MB);
  start       the program started with that index on its command line and no cached
              image of it (an empty XDG_CACHE_HOME of the run's own): the time from the
              process's start until the main window's first paint, and the longest pause
              from then until the index is in.

Before the rounds the probe checks itself: the window's thread blocked for 400 ms must
measure as a pause of 400 ms and a bit, the 400 ms after it as about 10 ms (the header
says what it measured, a warning when that is off).

The fixtures are made once under $BENCH_DIR/window-pauses (default /tmp/quillonet-bench),
the PDF file with groff and ps2pdf; the two indexes are built by quillonet-cli in every
run. The windows run offscreen (QT_QPA_PLATFORM=offscreen), or with --xvfb on an X
server (the one of $DISPLAY, or one xvfb-run starts for the whole run). --rows appends
the rows to a rows file of bench/run.sh.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGES = 2700
QUERY_WORD = "lastpageword"
# Made of syllables of a consonant and a vowel each, the PDF's text never holds "rb".
OTHER_WORD = "harbour"
CASES = ("open", "build", "build-stop", "save", "start")
STOP_AFTER_MS = 300
CHECK_MS = 400  # the probe's own check (probe_cases.h)


def build(build_dir):
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DQUILLONET_TESTS=OFF",
                        "-DQUILLONET_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "quillonet-cli",
                    "quillonet-repaint-probe"], check=True, stdout=subprocess.DEVNULL)


def large_pdf(path):
    """A PDF file of PAGES pages of made-up words, QUERY_WORD on the last one only."""
    import random
    rng = random.Random(19)
    syllables = [c + v for c in "dghkmnprstv" for v in "aeiou"]
    words = ["".join(rng.choice(syllables) for _ in range(rng.randint(2, 4)))
             for _ in range(5000)]
    source = path + ".roff"
    with open(source, "w") as f:
        f.write(".ll 6.5i\n.pl 11i\n")
        for page in range(PAGES):
            if page:
                f.write(".bp\n")
            for _ in range(48):
                f.write(" ".join(rng.choice(words) for _ in range(10)) + "\n")
        f.write(QUERY_WORD + "\n")
    with open(path + ".ps", "wb") as ps:
        subprocess.run(["groff", "-Tps", source], check=True, stdout=ps)
    subprocess.run(["ps2pdf", path + ".ps", path + ".tmp"], check=True)
    os.replace(path + ".tmp", path)
    os.remove(source)
    os.remove(path + ".ps")


def fixtures(bench_dir, kernel, cli):
    """The folder with the PDF file, its index, and the large index with a copy to save."""
    work = os.path.join(bench_dir, "window-pauses")
    folder = os.path.join(work, "folder")
    os.makedirs(folder, exist_ok=True)
    pdf = os.path.join(folder, "manual.pdf")
    stamp = os.path.join(work, "manual.stamp")
    made = "pages %d, word %s, v1" % (PAGES, QUERY_WORD)
    current = open(stamp).read() if os.path.exists(stamp) else ""
    if not os.path.exists(pdf) or current != made:
        print("Writing the %d-page PDF file ..." % PAGES, file=sys.stderr)
        large_pdf(pdf)
        with open(stamp, "w") as f:
            f.write(made)
    with open(os.path.join(folder, "note.txt"), "w") as f:
        f.write("A short note: the %s lights and %s.\n" % (OTHER_WORD, QUERY_WORD))
    folder_index = os.path.join(work, "folder.qlx")
    subprocess.run([cli, "build", folder, "-o", folder_index], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    if kernel and os.path.isdir(kernel):
        tree, what = kernel, "the Linux kernel tree"
    else:
        # About as many rows as the kernel tree's index (15 million).
        tree, what = os.path.join(work, "generated-200"), "a generated corpus of 200 MB"
        if not os.path.isdir(tree):
            print("Writing the generated corpus ...", file=sys.stderr)
            subprocess.run([sys.executable, os.path.join(ROOT, "bench/gen_corpus.py"), "--out",
                            tree, "--shape", "mixed", "--megabytes", "200"], check=True,
                           stdout=subprocess.DEVNULL)
    large_index = os.path.join(work, "large.qlx")
    print("Building the index of %s ..." % what, file=sys.stderr)
    subprocess.run([cli, "build", tree, "-o", large_index], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    info = subprocess.run([cli, "info", large_index], check=True, capture_output=True,
                          text=True).stdout
    counts = re.search(r"(\d+) in (\d+) documents", info)
    if counts:
        what += ", {:,} rows of {:,} documents".format(int(counts.group(1)), int(counts.group(2)))
    return {"folder": folder, "folder_index": folder_index, "large_index": large_index,
            "large_what": what, "work": work}


def run_case(probe, case, fx, xvfb, home_root):
    home = tempfile.mkdtemp(prefix=case + "-", dir=home_root)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
               QT_QPA_PLATFORM="xcb" if xvfb else "offscreen",
               QUILLONET_PROBE_CASE=case, QUILLONET_PROBE_WORD=QUERY_WORD,
               QUILLONET_PROBE_DOCUMENT="manual.pdf", QUILLONET_PROBE_OTHER_DOCUMENT="note.txt",
               QUILLONET_PROBE_OTHER_WORD=OTHER_WORD, QUILLONET_PROBE_FOLDER=fx["folder"],
               QUILLONET_PROBE_STOP_AFTER_MS=str(STOP_AFTER_MS))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    arguments = []
    if case == "open":
        arguments = [fx["folder_index"]]
    elif case in ("save", "start"):
        # The save writes over its index: a copy of the run's own.
        index = os.path.join(home, "large.qlx")
        shutil.copyfile(fx["large_index"], index)
        arguments = [index]
    if arguments:
        env["QUILLONET_PROBE_INDEX"] = arguments[0]
    command = [probe] + arguments
    env["QUILLONET_PROBE_SPAWN_NS"] = str(time.monotonic_ns())
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
    shutil.rmtree(home, ignore_errors=True)
    for line in done.stdout.splitlines():
        if line.startswith("case="):
            figures = dict(item.split("=", 1) for item in line.split())
            if figures.get("status") == "ok":
                return figures
    print("bench/window_pauses.py: %s failed: %s %s" % (case, done.stdout.strip(),
          done.stderr.strip()[-400:]), file=sys.stderr)
    return None


def median_text(values):
    if not values:
        return "-"
    return "%.0f ms [%.0f-%.0f]" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--kernel", default=os.environ.get("QUILLONET_KERNEL_SOURCE", ""))
    parser.add_argument("--xvfb", action="store_true")
    parser.add_argument("--rows", help="a rows file of bench/run.sh to append the rows to")
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--bench-dir", default=os.environ.get("BENCH_DIR", "/tmp/quillonet-bench"))
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    args = parser.parse_args()
    if args.rounds < 5:
        sys.exit("bench/window_pauses.py: a median wants at least 5 rounds")
    if args.xvfb and not os.environ.get("DISPLAY"):
        # One X server for the whole run: its start is no part of the program's.
        os.execvp("xvfb-run", ["xvfb-run", "-a", sys.executable] + sys.argv)
    if not args.no_build:
        build(args.build_dir)
    bin_dir = os.path.join(args.build_dir, "bin")
    probe = os.path.join(bin_dir, "quillonet-repaint-probe")
    fx = fixtures(args.bench_dir, args.kernel, os.path.join(bin_dir, "quillonet-cli"))
    home_root = tempfile.mkdtemp(prefix="homes-", dir=fx["work"])

    # The probe's own check first: a known block of the window's thread, then none.
    check = run_case(probe, "check", fx, args.xvfb, home_root)
    if check is None:
        sys.exit("bench/window_pauses.py: the probe's own check failed")
    checked = "probe check: a %s ms block measured as %s ms, %s ms left alone as %s ms" % (
        CHECK_MS, check["blocked_ms"], CHECK_MS, check["idle_ms"])
    if not CHECK_MS <= float(check["blocked_ms"]) <= CHECK_MS + 100 or \
            float(check["idle_ms"]) > 50:
        print("bench/window_pauses.py: the probe measures wrong; " + checked, file=sys.stderr)

    load_before = open("/proc/loadavg").read().split()[0]
    results = {case: [] for case in CASES}
    for round_number in range(args.rounds):
        print("Round %d of %d ..." % (round_number + 1, args.rounds), file=sys.stderr)
        for case in CASES:
            figures = run_case(probe, case, fx, args.xvfb, home_root)
            if figures is not None:
                results[case].append(figures)
    shutil.rmtree(home_root, ignore_errors=True)
    load_after = open("/proc/loadavg").read().split()[0]

    def series(case, key):
        return [float(f[key]) for f in results[case] if f.get(key, "none") != "none"]

    def began(case):
        # When the longest pause began, after the action: at its start, in the middle of
        # the work or at its end.
        return "; it began %s after the action" % median_text(series(case, "pause_at_ms"))

    platform = "X server (xcb)" if args.xvfb else "offscreen"
    stopped = sum(1 for f in results["build-stop"] if f.get("stopped") == "yes")
    rows = [
        ("click a {:,}-page PDF result: longest pause".format(PAGES), "≤100 ms",
         series("open", "pause_ms"),
         "quick view shown after " + median_text(series("open", "shown_ms")) + began("open")),
        ("build the folder with it: longest pause", "≤100 ms", series("build", "pause_ms"),
         "build " + median_text(series("build", "build_ms")) + began("build")),
        ("Escape %d ms into that build: until STOPPED" % STOP_AFTER_MS, "≤200 ms",
         series("build-stop", "stop_ms"), "stopped in %d of %d rounds; longest pause %s" % (
             stopped, len(results["build-stop"]), median_text(series("build-stop", "pause_ms")))),
        ("Ctrl+S of the large index: longest pause", "≤100 ms", series("save", "pause_ms"),
         "saved after " + median_text(series("save", "saved_ms")) + began("save")),
        # The start-up of a program without an index (the build case's) for scale.
        ("start with it, no image: until first painted", "report", series("start", "painted_ms"),
         "without an index %s; the index in after %s" % (
             median_text(series("build", "painted_ms")), median_text(series("start", "ready_ms")))),
        ("that start: longest pause, painted until in", "≤100 ms", series("start", "pause_ms"), ""),
    ]
    note = "%s; %d rounds; load %s-%s" % (platform, args.rounds, load_before, load_after)
    print("\nThe window's repaints (%s)\nlarge index: %s\n%s\n" % (note, fx["large_what"], checked))
    print("%-56s %-9s %-24s %s" % ("case", "target", "median [min-max]", "beside it"))
    tsv = ["section\tThe window's repaints, %s; large index: %s; %s\n" % (
        note, fx["large_what"], checked)]
    for label, target, values, beside in rows:
        failed = args.rounds - len(values)
        if failed:
            beside += "; %d of %d rounds failed" % (failed, args.rounds)
        limit = float(target.strip("≤ ms")) if target.startswith("≤") else None
        met = "-" if limit is None or not values else (
            "yes" if statistics.median(values) <= limit else "no")
        print("%-56s %-9s %-24s %s" % (label, target, median_text(values), beside))
        tsv.append("value\twindow: %s\t%s\t%s\t%s\t%s\n" % (
            label, target, median_text(values), met, beside))
    if args.rows:
        with open(args.rows, "a") as f:
            f.writelines(tsv)


if __name__ == "__main__":
    main()
