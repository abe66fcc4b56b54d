// Memory manager: allocation and release of a 64-byte block while 30,000 tracked blocks are live,
// next to the same pair through the C run-time allocator (the anchor) with as many live blocks.
// Goal: the tracked pair costs at most twice the anchor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/base/src/mem.h"

namespace {

constexpr int kLiveBlocks = 30000;
constexpr int32_t kTableEntries = 32767;  // the update client's table size
constexpr size_t kBlockSize = 64;

// Live block sizes cycle through small and medium sizes, like a running program's mix.
size_t LiveSize(int index) { return 16 + static_cast<size_t>(index % 15) * 16; }

void AllocFreeAnchor(benchmark::State& state) {
  std::vector<void*> live;
  for (int i = 0; i < kLiveBlocks; ++i) live.push_back(std::malloc(LiveSize(i)));
  for (auto _ : state) {
    void* block = std::malloc(kBlockSize);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
  for (void* block : live) std::free(block);
}

// Runs the pair through the manager in `mode`, with the live blocks held by the same record.
void AllocFreeManaged(benchmark::State& state, BL_MEMMODE mode, double goalRatio) {
  BL_SetMemMode(mode);
  if (BL_InitMemSystem(nullptr, kTableEntries) != 0) {
    state.SkipWithError("cannot start the memory manager");
    return;
  }
  std::vector<void*> live;
  for (int i = 0; i < kLiveBlocks; ++i) live.push_back(BL_DebugGetMem(LiveSize(i), __LINE__, __FILE__));
  for (auto _ : state) {
    void* block = BL_DebugGetMem(kBlockSize, __LINE__, __FILE__);
    benchmark::DoNotOptimize(block);
    BL_DebugFreeMem(block);
  }
  for (void* block : live) BL_DebugFreeMem(block);
  BL_FreeMemSystem(nullptr);
  if (goalRatio > 0) state.counters["goal_ratio"] = goalRatio;
}

void AllocFreeTracked(benchmark::State& state) { AllocFreeManaged(state, BL_MEMMODE_TRACKING, 2.0); }
void AllocFreePlain(benchmark::State& state) { AllocFreeManaged(state, BL_MEMMODE_PLAIN, 0); }

}  // namespace

BENCHMARK(AllocFreeAnchor)->Name("MemAllocFree64/Anchor");
BENCHMARK(AllocFreeTracked)->Name("MemAllocFree64/Tracked");
BENCHMARK(AllocFreePlain)->Name("MemAllocFree64/Plain");

BENCHMARK_MAIN();
