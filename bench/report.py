#!/usr/bin/env python3
"""Prints the table of bench/run.sh: every ratio of an operation to its baseline as the
median of its per-round ratios with their smallest and largest, the times of both as
medians with their spread, and whether the target is met.

Kernel rows come from Google Benchmark's JSON (repetition i of an operation beside
repetition i of its baseline); the other rows from the rows file that run.sh and
bench/rows/*.sh write, one tab-separated line each:
  ratio   LABEL TARGET OPERATION_MS,... BASELINE_MS,... NOTE
  value   LABEL TARGET VALUE MET NOTE
  section TITLE
"""

import argparse
import re
import statistics
import sys


def spread(values):
    return f"{statistics.median(values):.1f} [{min(values):.1f}-{max(values):.1f}]"


def met(target, ratio):
    m = re.fullmatch(r"\s*<=\s*([0-9.]+)\s*", target or "")
    if not m or ratio is None:
        return "-"
    return "yes" if ratio <= float(m.group(1)) else "NO"


class Table:
    def __init__(self):
        self.lines = []

    def section(self, title):
        self.lines.append(("section", title))

    def ratio(self, label, target, operation, baseline, note=""):
        """operation, baseline: lists of milliseconds, round i beside round i."""
        if not operation or not baseline:
            self.lines.append(("row", label, "-", "", target, "-", "not measured"))
            return
        ratios = [a / b for a, b in zip(operation, baseline) if b > 0]
        r = statistics.median(ratios)
        figures = f"{spread(operation)} ms / {spread(baseline)} ms"
        if note:
            figures += "; " + note
        self.lines.append(("row", label, f"{r:.2f}", f"{min(ratios):.2f}-{max(ratios):.2f}",
                           target, met(target, r), figures))

    def value(self, label, target, value, is_met, note):
        self.lines.append(("row", label, value, "", target, is_met, note))

    def print(self, headers):
        print()
        for h in headers:
            print(h)
        print()
        print(f"{'operation':<56} {'ratio':>7} {'spread':>11}  {'target':<9} {'met':<4} "
              "median [min-max] of the operation / of the baseline")
        for line in self.lines:
            if line[0] == "section":
                print(f"-- {line[1]}")
                continue
            _, label, ratio, sp, target, is_met, figures = line
            print(f"{label:<56} {ratio:>7} {sp:>11}  {target:<9} {is_met:<4} {figures}")
        print()
        print("ratio = time of the operation / time of its baseline, per round, in this run;")
        print("the median of the rounds, with the smallest and largest beside it.")


def kernel_series(path):
    import json

    runs = json.load(open(path))["benchmarks"]
    series = {}
    for r in runs:
        if r.get("run_type") != "iteration" or r.get("error_occurred"):
            continue
        name = r["run_name"].removesuffix("/real_time")
        series.setdefault(name, {})[r.get("repetition_index", 0)] = r["real_time"]
    return {name: [by_index[i] for i in sorted(by_index)] for name, by_index in series.items()}


def kernel_rows(table, series, big):
    def pair(label, name, baseline=None, target="", note=""):
        table.ratio(label, target, series.get(name, []), series.get(baseline or name + "/baseline", []),
                    note)

    table.section("kernels beside their floors (read + vector classification; read + vector line count)")
    for label in (big, "10 MB", "full-table corpus", "mixed 10 MB"):
        what = f"build, {label}" + ("" if label.endswith("corpus") else " corpus")
        pair(what, "build/" + label, target="<= 2" if label == big else "report")
    small, large = series.get("build/10 MB", []), series.get("build/" + big, [])
    # Per byte: the big corpus is `big` MB, the small one 10 MB.
    megabytes = float(big.split()[0])
    if small and large:
        table.ratio(f"build per byte, {big} / 10 MB", "<= 2", [t / megabytes for t in large],
                    [t / 10 for t in small])
    pair("20,000-word document / ordinary text, per byte", "extract/pathological",
         "extract/ordinary", "<= 1.5")
    for prefix in ("exact", "prefix"):
        for words in ("1 word", "2 words", "3 words"):
            pair(f"query, {words}, {prefix} (5,000,000 rows)", f"query/{words}, {prefix}",
                 target="<= 1.5")
    pair("loadIndexFile, full index", "load", target="<= 3")
    pair("loadIndexFile into a fresh store (first touch)", "load-fresh-store", target="report")
    pair("saveIndexFile, full index", "save", target="<= 2")
    pair("saveIndexFile / write and fsync", "save", "save-synced/baseline", "report")
    pair("quick view, hit 100 MB into a file", "quick view", target="<= 3")


def memory_rows(table, info_path, stop_words, build_kb, load_kb):
    info = open(info_path).read()
    m = re.search(r"(\d+) in (\d+) documents", info)
    entries, documents = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
    used = (entries * 35 + documents * 161 + stop_words * 31) / 2**20
    table.section("memory, full-table corpus")
    for what, kb in (("build", build_kb), ("load", load_kb)):
        over = kb / 1024 - used
        table.value(f"peak memory of a {what} - its table rows", "<= 64 MB", f"{over:.0f} MB",
                    "yes" if over <= 64 else "NO", f"{kb / 1024:.0f} MB - {used:.0f} MB")


def file_rows(table, path):
    for line in open(path):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "section":
            table.section(fields[1])
        elif fields[0] == "ratio":
            _, label, target, ops, bases, note = (fields + [""] * 6)[:6]
            parse = lambda text: [float(x) for x in text.split(",") if x]
            table.ratio(label, target, parse(ops), parse(bases), note)
        elif fields[0] == "value":
            _, label, target, value, is_met, note = (fields + [""] * 6)[:6]
            table.value(label, target, value, is_met, note)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kernels")
    p.add_argument("--rows")
    p.add_argument("--info")
    p.add_argument("--stop-words", type=int, default=0)
    p.add_argument("--build-rss", type=float, default=0)
    p.add_argument("--load-rss", type=float, default=0)
    p.add_argument("--big", default="1024 MB")
    p.add_argument("--header", action="append", default=[])
    a = p.parse_args()
    table = Table()
    if a.kernels:
        kernel_rows(table, kernel_series(a.kernels), a.big)
    if a.info:
        memory_rows(table, a.info, a.stop_words, a.build_rss, a.load_rss)
    if a.rows:
        file_rows(table, a.rows)
    table.print(a.header)
    return 0


if __name__ == "__main__":
    sys.exit(main())
