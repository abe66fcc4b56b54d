// Address index of the block table: an open-addressing hash table (linear probing, at most half
// full) from a block address to its entry, so finding a block costs O(1) whatever the number of
// live blocks. Each slot keeps the address beside the entry index, so probing never touches the
// table itself. Storage comes from the C run-time allocator.
#pragma once
#include <cstdint>

struct BL_ADDRSLOT {
  const void* address;  // null = empty slot
  uint32_t entry;
};

struct BL_ADDRMAP {
  uint64_t mask;    // slot count - 1 (a power of two)
  int32_t shift;    // 64 - log2(slot count), for Fibonacci hashing
  BL_ADDRSLOT* slots;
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

// The slot holding `address` (not null), or -1 when it is not indexed.
inline int64_t ADDRMAP_Find(const BL_ADDRMAP* map, const void* address) {
  for (uint64_t slot = ADDRMAP_Home(map, address);; slot = (slot + 1) & map->mask) {
    const void* held = map->slots[slot].address;
    if (held == address) return static_cast<int64_t>(slot);
    if (!held) return -1;
  }
}

// Adds `address` (not null, not yet indexed) for table entry `entry`.
inline void ADDRMAP_Insert(BL_ADDRMAP* map, const void* address, uint32_t entry) {
  uint64_t slot = ADDRMAP_Home(map, address);
  while (map->slots[slot].address) slot = (slot + 1) & map->mask;
  map->slots[slot] = BL_ADDRSLOT{address, entry};
}

// Removes the address at `slot`, moving later addresses of the probe run back so no gap breaks it.
inline void ADDRMAP_Remove(BL_ADDRMAP* map, uint64_t slot) {
  uint64_t gap = slot;
  for (uint64_t next = (gap + 1) & map->mask; map->slots[next].address; next = (next + 1) & map->mask) {
    uint64_t home = ADDRMAP_Home(map, map->slots[next].address);
    // The address at `next` may fill the gap unless its home lies cyclically in (gap, next].
    if (((next - home) & map->mask) >= ((next - gap) & map->mask)) {
      map->slots[gap] = map->slots[next];
      gap = next;
    }
  }
  map->slots[gap] = BL_ADDRSLOT{nullptr, 0};
}
