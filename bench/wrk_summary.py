#!/usr/bin/env python3
"""Adds up the reports of wrk runs made at the same time: prints the total requests per second,
the worst 99th-percentile latency in ms and the count of failed requests (non-2xx or 3xx answers
and socket errors), separated by blanks.

    python3 bench/wrk_summary.py WRK_OUTPUT...

With --rounds, summarises the runs of several rounds instead, from lines of "TAG<tab>NAME<tab>
REQUESTS/S<tab>P99_MS": the median, least and most of each run over the rounds, and of the ratio
of each build's TLS lists to the nginx run right after it.

    python3 bench/wrk_summary.py --rounds RESULTS_TSV
"""
import re
import statistics
import sys


def summary(files):
    rps = p99 = 0.0
    errors = 0
    unit = {"us": 0.001, "ms": 1.0, "s": 1000.0}
    for f in files:
        text = open(f).read()
        rps += float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
        m = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", text)
        p99 = max(p99, float(m.group(1)) * unit[m.group(2)])
        m = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", text)
        errors += int(m.group(1)) if m else 0
        m = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", text)
        errors += sum(map(int, m.groups())) if m else 0
    print(f"{rps:.0f} {p99:.2f} {errors}")


def spread(values, digits):
    return f"{statistics.median(values):.{digits}f} ({min(values):.{digits}f}-{max(values):.{digits}f})"


def rounds(path):
    runs, ratios, tls = {}, {}, {}
    for line in open(path):
        tag, name, rps, p99 = line.rstrip("\n").split("\t")
        runs.setdefault((tag, name), []).append((float(rps), float(p99)))
        if name.startswith("list over TLS"):
            tls[tag] = float(rps)
        elif tag.startswith("nginx after ") and tag[12:] in tls:
            ratios.setdefault(tag[12:], []).append(tls.pop(tag[12:]) / max(float(rps), 1.0))
    print(f"median (least-most) of {max(len(v) for v in runs.values())} rounds")
    for (tag, name), values in runs.items():
        print(f"{tag + ': ' + name:<64} {spread([v[0] for v in values], 0):>24} req/s"
              f"   p99 {spread([v[1] for v in values], 2):>22} ms")
    for tag, values in ratios.items():
        print(f"{tag}: TLS lists / nginx right after: {spread(values, 2)}x")


if sys.argv[1:2] == ["--rounds"]:
    rounds(sys.argv[2])
else:
    summary(sys.argv[1:])
