#!/usr/bin/env python3
"""Reads Google Benchmark JSON on stdin and prints each measured case against its baseline.

A benchmark named "<Case>/Baseline" is the baseline of every other benchmark "<Case>/<Variant>"
of the same run; the ratio is the variant's real time over the baseline's. When the run repeated
each benchmark (--benchmark_repetitions), the medians are compared, so that a noisy repetition does
not decide the ratio; --benchmark_enable_random_interleaving spreads the noise over both sides.
"""
import json
import re
import sys

data = json.load(sys.stdin)
benchmarks = data.get("benchmarks", [])
medians = [b for b in benchmarks if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
if medians:
    runs = [dict(b, name=b.get("run_name", b["name"].removesuffix("_median"))) for b in medians]
else:
    runs = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
# The suffixes Google Benchmark adds to a name for its options (a fixed count of iterations,
# manual time) are no part of the case or the variant.
OPTIONS = re.compile(r"/(iterations:\d+|repeats:\d+|threads:\d+|min_time:[0-9.]+s?|manual_time|real_time|process_time)")
by_case = {}
for b in runs:
    case, _, variant = OPTIONS.sub("", b["name"]).partition("/")
    by_case.setdefault(case, {})[variant or "-"] = b

# Everything of a run that is not one of the library's own fields is a counter of the benchmark's own.
OWN_FIELDS = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
              "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
              "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message", "skipped",
              "skip_message", "bytes_per_second", "items_per_second"}


def counters(b):
    shown = []
    for key, value in b.items():
        if key in OWN_FIELDS or not isinstance(value, (int, float)):
            continue
        shown.append(f"{key}={value:.4g}")
    return "   " + " ".join(shown) if shown else ""


for case, variants in by_case.items():
    base = variants.get("Baseline")
    for variant, b in variants.items():
        line = f"{case:40s} {variant:12s} {b['real_time']:12.1f} {b['time_unit']}"
        if base and variant != "Baseline":
            line += f"   ratio {b['real_time'] / base['real_time']:.2f}x"
        print(line + counters(b))
