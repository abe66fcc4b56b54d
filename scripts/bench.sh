#!/usr/bin/env bash
# Builds the benchmark programs of the dev preset, runs each one and prints every figure next to
# its anchor with the ratio. Naming rule: a benchmark "<group>/Anchor" is the anchor of every other
# benchmark "<group>/<figure>" of the same program (suffixes such as /real_time are ignored). The
# ratio compares rates when both sides report one, else times (wall-clock for /real_time
# benchmarks, else CPU time); a figure may carry a counter "goal_ratio", the largest ratio it is
# meant to reach. Each benchmark runs 3 times and the median is used.
# Environment: BENCH_BUILD_DIR (default build/dev), BENCH_REPETITIONS (default 3), JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BENCH_BUILD_DIR:-build/dev}
repetitions=${BENCH_REPETITIONS:-3}
jobs=${JOBS:-2}

echo "== building the benchmarks in $build_dir"
cmake --preset dev -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target engine_benchmarks -j "$jobs" >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
shopt -s nullglob
programs=("$build_dir"/bench/bench_*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "error: no benchmark programs in $build_dir/bench" >&2
  exit 1
fi
for program in "${programs[@]}"; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== running $name"
  "$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$results/$name.json" >/dev/null
done

python3 - "$results"/*.json <<'PY'
import json
import sys

def parts(name):
    # "<group>/<figure>[/process_time][/real_time]" -> (group, figure)
    pieces = name.split("/")
    return pieces[0], pieces[1] if len(pieces) > 1 else ""

def elapsed(run):
    # Benchmarks that measure wall-clock time say so in their name.
    return run["real_time"] if run["run_name"].endswith("/real_time") else run["cpu_time"]

def ratio_of(run, anchor):
    # Rates when both sides report one (they may move different amounts per iteration), else times.
    for rate in ("bytes_per_second", "items_per_second"):
        if run.get(rate) and anchor.get(rate):
            return anchor[rate] / run[rate]
    return elapsed(run) / elapsed(anchor)

missed = 0
print(f"{'figure':28} {'time':>14} {'anchor':>14} {'ratio':>8}  goal / notes")
for path in sys.argv[1:]:
    with open(path) as handle:
        runs = [b for b in json.load(handle)["benchmarks"] if b.get("aggregate_name") == "median"]
    anchors = {parts(b["run_name"])[0]: b for b in runs if parts(b["run_name"])[1] == "Anchor"}
    for run in runs:
        group, figure = parts(run["run_name"])
        if figure == "Anchor" or group not in anchors:
            continue
        anchor = anchors[group]
        ratio = ratio_of(run, anchor)
        notes = []
        goal = run.get("goal_ratio")
        if goal:
            met = ratio <= goal
            missed += 0 if met else 1
            notes.append(f"<= {goal:g}x {'met' if met else 'MISSED'}")
        if run.get("items_per_second"):
            notes.append(f"{run['items_per_second']:,.0f}/s")
        if run.get("p99_latency_ms") is not None:
            notes.append(f"p99 {run['p99_latency_ms']:.1f} ms (anchor {anchor.get('p99_latency_ms', 0):.1f} ms)")
        print(f"{group + '/' + figure:28} {elapsed(run):11.1f} {run['time_unit']:2} {elapsed(anchor):11.1f} {anchor['time_unit']:2}"
              f" {ratio:7.2f}x  {'; '.join(notes)}")
print(f"goals missed: {missed}")
PY
