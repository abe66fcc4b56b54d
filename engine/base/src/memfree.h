// Free-entry map of the block table: a tree of 64-bit words in which a set bit marks a used entry
// (lowest level) or a full word below (higher levels), so the lowest free entry is found in
// O(log64 n) and marking costs the same. Storage comes from the C run-time allocator.
#pragma once
#include <cstdint>

constexpr int32_t BL_FREEMAP_MAX_LEVELS = 6;  // enough for 2^32 entries

struct BL_FREEMAP {
  int32_t levelCount;                         // level 0 = one bit per entry; the top has one word
  uint64_t* levels[BL_FREEMAP_MAX_LEVELS];    // all levels share one allocation, levels[0] owns it
  // No entry below `lowest` is free; when `lowestKnown` is set, `lowest` itself is free. It spares
  // the walk down the levels whenever the lowest free entry is already known, as it is after a
  // release below every other free entry (the common release-then-allocate pattern).
  uint32_t lowest;
  bool lowestKnown;
};

// Builds the map for `count` (>= 1) entries, all free; 0, or -1 when memory is short.
int16_t FREEMAP_Init(BL_FREEMAP* map, uint32_t count);
// Releases the map's storage.
void FREEMAP_Free(BL_FREEMAP* map);
// Marks every entry free again.
void FREEMAP_Clear(BL_FREEMAP* map, uint32_t count);

// The lowest free entry, or -1 when every entry is used.
inline int64_t FREEMAP_FindFree(const BL_FREEMAP* map) {
  if (map->lowestKnown) return map->lowest;
  uint64_t index = 0;
  for (int32_t level = map->levelCount - 1; level >= 0; --level) {
    uint64_t freeBits = ~map->levels[level][index];
    if (freeBits == 0) return -1;
    index = index * 64 + static_cast<uint64_t>(__builtin_ctzll(freeBits));
  }
  return static_cast<int64_t>(index);
}

// Marks entry `index` (free) used.
inline void FREEMAP_MarkUsed(BL_FREEMAP* map, uint32_t index) {
  if (index == map->lowest) {
    map->lowest = index + 1;
    map->lowestKnown = false;
  }
  uint64_t position = index;
  for (int32_t level = 0; level < map->levelCount; ++level) {
    uint64_t& word = map->levels[level][position / 64];
    word |= uint64_t{1} << (position % 64);
    if (word != ~uint64_t{0}) return;
    position /= 64;
  }
}

// Marks entry `index` (used) free.
inline void FREEMAP_MarkFree(BL_FREEMAP* map, uint32_t index) {
  if (index <= map->lowest) {
    map->lowest = index;
    map->lowestKnown = true;
  }
  uint64_t position = index;
  for (int32_t level = 0; level < map->levelCount; ++level) {
    uint64_t& word = map->levels[level][position / 64];
    bool wasFull = word == ~uint64_t{0};
    word &= ~(uint64_t{1} << (position % 64));
    if (!wasFull) return;
    position /= 64;
  }
}
