// Address index of the block table: an open-addressing hash table (linear probing, at most half
// full) from a block address to its entry, so finding a block costs O(1) whatever the number of
// live blocks. Slots hold entry index + 1 (0 = empty); the addresses are read from the table.
// Storage comes from the C run-time allocator.
#pragma once
#include <cstdint>

#include "engine/base/src/mem.h"

struct BL_ADDRMAP {
  uint64_t mask;    // slot count - 1 (a power of two)
  int32_t shift;    // 64 - log2(slot count), for Fibonacci hashing
  uint32_t* slots;
};

// Builds an empty index for up to `count` entries; 0, or -1 when memory is short.
int16_t ADDRMAP_Init(BL_ADDRMAP* map, uint32_t count);
// Releases the index's storage.
void ADDRMAP_Free(BL_ADDRMAP* map);
// Empties the index.
void ADDRMAP_Clear(BL_ADDRMAP* map);

// Home slot of an address.
inline uint64_t ADDRMAP_Home(const BL_ADDRMAP* map, const void* address) {
  uint64_t key = reinterpret_cast<uintptr_t>(address) >> 4;
  return (key * 0x9E3779B97F4A7C15ull) >> map->shift;
}

// The slot holding `address`, or -1 when no entry of `table` has it.
inline int64_t ADDRMAP_Find(const BL_ADDRMAP* map, const BL_MEMENTRY* table, const void* address) {
  for (uint64_t slot = ADDRMAP_Home(map, address);; slot = (slot + 1) & map->mask) {
    uint32_t held = map->slots[slot];
    if (held == 0) return -1;
    if (table[held - 1].address == address) return static_cast<int64_t>(slot);
  }
}

// Adds entry `index`, whose address in `table` is set and not yet indexed.
inline void ADDRMAP_Insert(BL_ADDRMAP* map, const BL_MEMENTRY* table, uint32_t index) {
  uint64_t slot = ADDRMAP_Home(map, table[index].address);
  while (map->slots[slot] != 0) slot = (slot + 1) & map->mask;
  map->slots[slot] = index + 1;
}

// Removes the entry at `slot`, moving later entries of the probe run back so no gap breaks it.
inline void ADDRMAP_Remove(BL_ADDRMAP* map, const BL_MEMENTRY* table, uint64_t slot) {
  uint64_t gap = slot;
  for (uint64_t next = (gap + 1) & map->mask; map->slots[next] != 0; next = (next + 1) & map->mask) {
    uint64_t home = ADDRMAP_Home(map, table[map->slots[next] - 1].address);
    // The entry at `next` may fill the gap unless its home lies cyclically in (gap, next].
    if (((next - home) & map->mask) >= ((next - gap) & map->mask)) {
      map->slots[gap] = map->slots[next];
      gap = next;
    }
  }
  map->slots[gap] = 0;
}

// Entry index held at `slot` (from ADDRMAP_Find).
inline uint32_t ADDRMAP_EntryAt(const BL_ADDRMAP* map, uint64_t slot) { return map->slots[slot] - 1; }
