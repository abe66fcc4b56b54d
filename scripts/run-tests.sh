#!/usr/bin/env bash
# Builds and runs every test: the normal build and the AddressSanitizer + UndefinedBehaviorSanitizer
# build, the network tests under ThreadSanitizer, and each fuzz target briefly on its seed corpus.
# Ends with one summary line "tests: N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test || exit 1
jobs=${JOBS:-2}
# Let ccache share results between checkouts in different folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
passed=0
failed=0
status=0

# Runs one ctest preset and adds its counts to the totals; further arguments name the only targets to build.
run_preset() {
  local preset=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  echo "== configuring and building the '$preset' preset"
  if ! cmake --preset "$preset" >"build-$preset.log" 2>&1 || ! cmake --build --preset "$preset" -j "$jobs" "${targets[@]}" >>"build-$preset.log" 2>&1; then
    tail -n 60 "build-$preset.log"
    echo "error: the '$preset' build failed (full log: build-$preset.log)" >&2
    failed=$((failed + 1))
    status=1
    return
  fi
  echo "== running the tests of the '$preset' preset"
  local out
  out=$(ctest --preset "$preset" 2>&1)
  local rc=$?
  printf '%s\n' "$out" | grep -vE '^\s+(Start|[0-9]+/[0-9]+ Test)' | tail -n 40
  local total fails
  total=$(printf '%s\n' "$out" | sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2/p' | tail -n1)
  fails=$(printf '%s\n' "$out" | sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/p' | tail -n1)
  if [ -n "$total" ]; then
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  elif ! printf '%s\n' "$out" | grep -q "No tests were found"; then
    failed=$((failed + 1))
  fi
  [ $rc -eq 0 ] || status=1
}

run_preset dev
run_preset asan
# ThreadSanitizer runs only the test programs labelled tsan (threads, queues, callbacks, network).
mapfile -t tsan_targets < <(grep -rh "LABELS tsan" tests --include=CMakeLists.txt | sed -nE 's/.*engine_test\(([A-Za-z0-9_]+).*/\1/p')
if [ ${#tsan_targets[@]} -gt 0 ]; then
  run_preset tsan "${tsan_targets[@]}"
fi

if [ -x scripts/run-fuzz.sh ]; then
  echo "== running the fuzz targets on their seed corpora"
  if scripts/run-fuzz.sh; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    status=1
  fi
fi

echo "tests: $passed passed, $failed failed"
exit $status
