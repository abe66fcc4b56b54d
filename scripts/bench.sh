#!/usr/bin/env bash
# Builds the benchmark programs of the dev preset, runs each one and prints every figure next to
# its anchor with the ratio. Naming rule: a benchmark "<group>/Anchor" is the anchor of every other
# benchmark "<group>/<figure>" of the same program; a figure may carry a counter "goal_ratio", the
# largest ratio it is meant to reach. Each benchmark runs 3 times and the median CPU time is used,
# because wall-clock times on a shared machine are not stable.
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

missed = 0
print(f"{'figure':40} {'cpu time':>12} {'anchor':>12} {'ratio':>7}  goal")
for path in sys.argv[1:]:
    with open(path) as handle:
        runs = [b for b in json.load(handle)["benchmarks"] if b.get("aggregate_name") == "median"]
    anchors = {b["run_name"].split("/")[0]: b for b in runs if b["run_name"].endswith("/Anchor")}
    for run in runs:
        name = run["run_name"]
        group = name.split("/")[0]
        if name.endswith("/Anchor") or group not in anchors:
            continue
        anchor = anchors[group]
        ratio = run["cpu_time"] / anchor["cpu_time"]
        goal = run.get("goal_ratio")
        verdict = ""
        if goal:
            met = ratio <= goal
            missed += 0 if met else 1
            verdict = f"<= {goal:g}x {'met' if met else 'MISSED'}"
        print(f"{name:40} {run['cpu_time']:9.1f} {run['time_unit']:2} {anchor['cpu_time']:9.1f} {anchor['time_unit']:2}"
              f" {ratio:6.2f}x  {verdict}")
print(f"goals missed: {missed}")
PY
