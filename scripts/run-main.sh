#!/usr/bin/env bash
# The main job: builds the project and runs what exists so far.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh main
echo "== configuring and building (RelWithDebInfo)"
cmake --preset dev -B build/main -DENGINE_BUILD_TESTS=OFF -DENGINE_BUILD_BENCH=OFF >build-main.log 2>&1 || { tail -n 40 build-main.log; exit 1; }
cmake --build build/main -j "${JOBS:-2}" >>build-main.log 2>&1 || { tail -n 40 build-main.log; exit 1; }
echo "== built: $(find build/main -maxdepth 3 -name '*.a' | wc -l) engine libraries"
ls build/main/engine/*/*.a 2>/dev/null | sed 's/^/   /'
