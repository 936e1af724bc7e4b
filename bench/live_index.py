#!/usr/bin/env python3
"""The live index on a tree: quillonet-cli watch keeps an index file current while this
script changes the tree, and `search` polls the file until each change is findable.

Rows (bench/run.sh's value rows, appended to --rows):
  - the time from a change (a line appended to a file, or a new file) to the first search
    that finds its word: median, 95th percentile and largest over --changes changes,
    beside a full build of the same tree measured in the same run (what finding a new
    word took before);
  - the watcher idle: its CPU time over --idle-seconds while nothing changes, as a share
    of one core, and its resident memory beside that of a load of the same index (view).

The tree is copied once into --work (kept for the next run); every change is undone at
the end.
"""
import argparse
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import time


def run_quiet(command):
    return subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def timed(command):
    start = time.monotonic()
    run_quiet(command)
    return time.monotonic() - start


def peak_rss_kb(command):
    """The peak resident memory of `command`, measured in a process of its own."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", probe] + command, capture_output=True, text=True)
    return int(out.stdout.strip() or 0)


def process_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime, after the state field


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def word_of(number):
    # Letters only: a word of the build whatever its rules for digits.
    letters = ""
    while True:
        letters = chr(ord("a") + number % 26) + letters
        number //= 26
        if number == 0:
            break
    return "zqlivewatch" + letters


def percentile(values, share):
    ranked = sorted(values)
    return ranked[min(len(ranked) - 1, max(0, int(round(share * len(ranked) + 0.5)) - 1))]


def value_row(rows, label, target, value, met, note):
    rows.write(f"value\t{label}\t{target}\t{value}\t{met}\t{note}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--lists", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rows", required=True)
    parser.add_argument("--changes", type=int, default=20)
    parser.add_argument("--idle-seconds", type=int, default=60)
    parser.add_argument("--spacing", type=float, default=2.0)
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    tree = os.path.join(args.work, "tree")
    if not os.path.isfile(os.path.join(tree, "MAINTAINERS")):
        shutil.rmtree(tree, ignore_errors=True)
        print(f"Copying {args.tree} to {tree} ...", file=sys.stderr)
        subprocess.run(["cp", "-a", args.tree, tree], check=True)
    index = os.path.join(args.work, "live.qlx")
    build = [args.cli, "build", tree, "-o", index, "--lists", args.lists]
    build_times = [timed(build) for _ in range(3)]

    # The files changed: every tenth .c file of kernel/, appended to and cut back after;
    # the others new files, removed after.
    sources = sorted(os.path.join(root, name)
                     for root, _, names in os.walk(os.path.join(tree, "kernel"))
                     for name in names if name.endswith(".c"))[::10]
    appended = {}
    made = []
    err = open(os.path.join(args.work, "watch.err"), "w")
    watch = subprocess.Popen([args.cli, "watch", index, "--lists", args.lists],
                             stdout=subprocess.DEVNULL, stderr=err)
    latencies = []
    try:
        time.sleep(3)  # its first update, of a tree that has not changed
        for number in range(args.changes):
            word = word_of(number)
            if number % 2 == 0:
                path = sources[number % len(sources)]
                appended.setdefault(path, os.path.getsize(path))
                start = time.monotonic()
                with open(path, "a") as source:
                    source.write(f"\n// {word}\n")
            else:
                path = os.path.join(tree, "drivers", f"{word}.c")
                made.append(path)
                start = time.monotonic()
                with open(path, "w") as source:
                    source.write(f"int {word};\n")
            while run_quiet([args.cli, "search", index, word]) != 0:
                if time.monotonic() - start > 30:
                    break
                time.sleep(0.02)
            latencies.append(time.monotonic() - start)
            time.sleep(args.spacing)

        time.sleep(5)  # the last save, then nothing
        ticks = process_ticks(watch.pid)
        idle_start = time.monotonic()
        time.sleep(args.idle_seconds)
        idle_ticks = process_ticks(watch.pid) - ticks
        idle_span = time.monotonic() - idle_start
        watch_kb = resident_kb(watch.pid)
    finally:
        watch.send_signal(signal.SIGTERM)
        ended = watch.wait(timeout=60)
        for path, size in appended.items():
            os.truncate(path, size)
        for path in made:
            os.remove(path)
        err.close()
    load_kb = peak_rss_kb([args.cli, "view", index, "scheduler"])

    cpu = idle_ticks / os.sysconf("SC_CLK_TCK") / idle_span * 100
    ms = [latency * 1000 for latency in latencies]
    p95 = percentile(ms, 0.95)
    build_ms = statistics.median(build_times) * 1000
    with open(args.rows, "a") as rows:
        value_row(rows, f"live: a change findable by search, 95th percentile of {len(ms)}",
                  "<= 2000 ms", f"{p95:.0f} ms", "yes" if p95 <= 2000 else "no",
                  f"median {statistics.median(ms):.0f} ms, {min(ms):.0f}-{max(ms):.0f} ms; "
                  f"a full build of the tree (before): median {build_ms:.0f} ms "
                  f"[{min(build_times) * 1000:.0f}-{max(build_times) * 1000:.0f}]")
        value_row(rows, f"watcher idle: CPU over {idle_span:.0f} s", "< 1 % of a core",
                  f"{cpu:.2f} %", "yes" if cpu < 1 else "no",
                  f"{idle_ticks} ticks; watch stopped with exit status {ended}")
        over = (watch_kb - load_kb) / 1024
        value_row(rows, "watcher idle: resident memory - a load of the index (view)",
                  "<= 32 MB", f"{over:.1f} MB", "yes" if over <= 32 else "no",
                  f"watch {watch_kb // 1024} MB, view {load_kb // 1024} MB")


if __name__ == "__main__":
    main()
