#!/usr/bin/env python3
"""Adds up the reports of wrk runs made at the same time: prints the total requests per second,
the worst 99th-percentile latency in ms and the count of failed requests (non-2xx or 3xx answers
and socket errors), separated by blanks.

    python3 bench/wrk_summary.py WRK_OUTPUT...
"""
import re
import sys

rps = p99 = 0.0
errors = 0
unit = {"us": 0.001, "ms": 1.0, "s": 1000.0}
for f in sys.argv[1:]:
    text = open(f).read()
    rps += float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    m = re.search(r"99%\s+([\d.]+)(us|ms|s)\b", text)
    p99 = max(p99, float(m.group(1)) * unit[m.group(2)])
    m = re.search(r"Non-2xx or 3xx responses:\s+(\d+)", text)
    errors += int(m.group(1)) if m else 0
    m = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", text)
    errors += sum(map(int, m.groups())) if m else 0
print(f"{rps:.0f} {p99:.2f} {errors}")
