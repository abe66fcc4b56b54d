#!/usr/bin/env bash
# Builds the fuzz preset (clang-14, libFuzzer) and runs every fuzz target for FUZZ_SECONDS seconds
# (default 5) on a scratch copy of its seed corpus, so the committed corpus stays as it is.
# Prints one line per target and exits non-zero when the build fails or any target crashes.
# FUZZ_BUILD_DIR chooses another build folder than the preset's build/fuzz; JOBS the build jobs.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-5}
jobs=${JOBS:-2}
build_dir=${FUZZ_BUILD_DIR:-build/fuzz}
log=build-fuzz.log

for tool in clang-14 clang++-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: $tool is missing (apt-get install clang-14 libclang-rt-14-dev)" >&2
    exit 1
  fi
done
if ! ls "$(clang-14 -print-resource-dir)"/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
  echo "error: the libFuzzer run-time is missing (apt-get install libclang-rt-14-dev)" >&2
  exit 1
fi

# Only the fuzz targets are built; their names come from the manifest written at configure time.
if ! cmake --preset fuzz -B "$build_dir" >"$log" 2>&1 ||
   ! cmake --build "$build_dir" -j "$jobs" --target $(cut -f1 "$build_dir/fuzz_targets.txt" 2>/dev/null) >>"$log" 2>&1; then
  tail -n 40 "$log"
  echo "error: the fuzz build failed (full log: $log)" >&2
  exit 1
fi

manifest=$build_dir/fuzz_targets.txt
if [ ! -s "$manifest" ]; then
  echo "error: no fuzz targets listed in $manifest" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
while IFS=$'\t' read -r name program corpus; do
  work=$scratch/$name
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -R "$corpus"/. "$work/corpus/"
  seeds=$(find "$work/corpus" -type f | wc -l)
  "$program" -max_total_time="$seconds" -timeout=25 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" </dev/null >"$work/output.txt" 2>&1
  rc=$?
  runs=$(sed -nE 's/^Done ([0-9]+) runs.*/\1/p' "$work/output.txt" | tail -n1)
  found=$(find "$work/corpus" -type f | wc -l)
  if [ $rc -eq 0 ]; then
    echo "fuzz $name: ok, ${runs:-0} runs in ${seconds}s, corpus $seeds -> $found inputs"
  else
    status=1
    kept=build/fuzz-failures/$name
    mkdir -p "$kept"
    cp -R "$work/artifacts"/. "$work/output.txt" "$kept/" 2>/dev/null
    grep -E "ERROR|SUMMARY|==[0-9]+==" "$work/output.txt" | head -n 20
    echo "fuzz $name: FAILED (exit $rc; output and crashing input kept in $kept)"
  fi
done <"$manifest"
exit $status
