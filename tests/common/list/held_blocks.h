// Test helper: the number of blocks the memory manager holds, to see what a container freed.
#pragma once
#include <cstdint>

#include "engine/base/src/mem.h"

inline uint32_t HeldBlocks() {
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  return stats.blocksHeld;
}

// A memory-manager block holding one int, for containers that free their data.
inline int* NewInt(int value) {
  auto* block = static_cast<int*>(BL_GETMEM(sizeof(int)));
  if (block) *block = value;
  return block;
}
