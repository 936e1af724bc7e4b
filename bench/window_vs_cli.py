#!/usr/bin/env python3
"""The windows beside quillonet-cli, in the same run: a build of a directory tree and a
search with 50,000 hits, each timed end to end as a user starts it (the whole program:
start-up, the operation, the end), R interleaved rounds of both. Prints, per row, the
median time of each side with its spread and the median of the per-round ratios
window / CLI with their smallest and largest.

    bench/window_vs_cli.py [--tree DIR] [--rounds R] [--problems N]

--tree is the directory to build, by default the Linux kernel's Documentation/
($QUILLONET_KERNEL_SOURCE/Documentation; get it with `apt-get install linux-source-6.1`
and `tar xf /usr/src/linux-source-6.1.tar.xz`). The search reads an index file of
50,000 documents that all hold HELLO, written here. Builds Release in build-bench/.
The windows run offscreen (QT_QPA_PLATFORM=offscreen) in a home of their own.

A third row builds a tree of N entries that cannot be opened (default 100,000; 0 leaves
the row out) and times the one report at its end, from the end of the build until it is
on screen and painted: an absolute target (under a second), with the CLI's build of the
same tree (one line per entry on standard error) beside it for scale.

The CLI side is the floor here: the same logic with no window at all, timed as a whole
process (its start and end included, which flatters the windows a little). Two ratios
per row: the windows' work alone (what quillonet-cli does for the command: read the
lists, build and save; load and search; timed inside the window program, windows shown
and painted) against the CLI's whole run, and the two whole programs, where the windows
also pay Qt's start-up, a constant of some 0.2 s.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build_release():
    subprocess.run([os.path.join(ROOT, "scripts/install-deps.sh")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "-S", ROOT, "-B", os.path.join(ROOT, "build-bench"), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DQUILLONET_TESTS=OFF",
                    "-DQUILLONET_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(ROOT, "build-bench"), "--target",
                    "quillonet-cli", "quillonet-window-bench"], check=True,
                   stdout=subprocess.DEVNULL)
    bin_dir = os.path.join(ROOT, "build-bench", "bin")
    return os.path.join(bin_dir, "quillonet-cli"), os.path.join(bin_dir, "quillonet-window-bench")


def fifty_thousand_hits(path):
    """An index file (format version 10, CR LF lines) of 50,000 documents holding HELLO."""
    n = 50_000
    with open(path, "wb") as f:
        f.write(b"10\r\n%d\r\n%d\r\n/bench/docs\r\n\r\nFALSE\r\n" % (2 * n, n))
        for d in range(1, n + 1):
            f.write(b"HELLO\r\n%d\r\nWORLD\r\n%d\r\n" % (d, d))
        for d in range(1, n + 1):
            f.write(b"/bench/docs/d%05d/file%05d.txt\r\n" % (d // 1000, d))


def problem_tree(path, count):
    """A tree with one readable document and `count` hidden directories named like
    documents: each is tried as a document and cannot be opened."""
    os.makedirs(path)
    with open(os.path.join(path, "good.txt"), "w") as f:
        f.write("hello world\n")
    for d in range(0, count, 10_000):
        sub = os.path.join(path, "sub%03d" % (d // 10_000))
        os.makedirs(sub)
        for i in range(d, min(count, d + 10_000)):
            os.mkdir(os.path.join(sub, ".entry-that-cannot-be-opened-%06d.txt" % i))


def timed(command, env):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    return elapsed, done


def spread(values):
    return "%.3f s (%.3f-%.3f)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    kernel = os.environ.get("QUILLONET_KERNEL_SOURCE", "")
    parser.add_argument("--tree", default=os.path.join(kernel, "Documentation") if kernel else "")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--problems", type=int, default=100_000)
    args = parser.parse_args()
    if not args.tree or not os.path.isdir(args.tree):
        sys.exit("bench/window_vs_cli.py: give --tree DIR or QUILLONET_KERNEL_SOURCE")

    cli, window = build_release()
    work = tempfile.mkdtemp(prefix="quillonet-window-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work,
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    lists = os.path.join(ROOT, "data")
    hits = os.path.join(work, "hits.qlx")
    fifty_thousand_hits(hits)

    rows = {
        "build " + args.tree: (
            [cli, "build", args.tree, "-o", os.path.join(work, "cli.qlx"), "--lists", lists],
            [window, "build", args.tree, lists, os.path.join(work, "window.qlx")], 1.3),
        "search with 50,000 hits": (
            [cli, "search", hits, "hello"], [window, "search", hits, "hello"], 1.5),
    }
    print("%d rounds, window / CLI (median, smallest-largest)" % args.rounds)
    for name, (cli_command, window_command, target) in rows.items():
        cli_times, window_times, ratios, window_ops, op_ratios = [], [], [], [], []
        for _ in range(args.rounds):
            c, _ = timed(cli_command, env)
            w, done = timed(window_command, env)
            cli_times.append(c)
            window_times.append(w)
            ratios.append(w / c)
            window_ops.append(int(done.stdout.split()[1]) / 1000)
            op_ratios.append(window_ops[-1] / c)
            found = done.stdout.split()[0].decode()
        print("\n%s (%s documents)" % (name, found))
        print("  quillonet-cli           %s" % spread(cli_times))
        print("  windows, whole program  %s" % spread(window_times))
        print("  windows, operation only %s" % spread(window_ops))
        print("  ratio, the work alone   %.2f (%.2f-%.2f), target <= %.1f" %
              (statistics.median(op_ratios), min(op_ratios), max(op_ratios), target))
        print("  ratio, whole programs   %.2f (%.2f-%.2f)" %
              (statistics.median(ratios), min(ratios), max(ratios)))

    if args.problems > 0:
        tree = os.path.join(work, "problems")
        problem_tree(tree, args.problems)
        cli_times, opens = [], []
        for _ in range(args.rounds):
            c, _ = timed([cli, "build", tree, "-o", os.path.join(work, "problems.qlx"),
                          "--lists", lists], env)
            _, done = timed([window, "report", tree, lists], env)
            cli_times.append(c)
            listed, ms = done.stdout.split()
            opens.append(int(ms) / 1000)
        print("\nreport of a build that met %s entries it could not open" % listed.decode())
        print("  quillonet-cli build      %s" % spread(cli_times))
        print("  report open and painted  %s, target < 1 s" % spread(opens))


if __name__ == "__main__":
    main()
