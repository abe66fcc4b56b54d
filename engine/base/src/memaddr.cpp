// Address index: sizing and storage.
#include "engine/base/src/memaddr.h"

#include <cstdlib>
#include <cstring>

int16_t ADDRMAP_Init(BL_ADDRMAP* map, uint32_t count) {
  // Starting at 16 slots, doubles until there are at least twice as many slots as entries, so the
  // map stays at most half full; 8192 entries give 16384 slots, bits 14, shift 50.
  int32_t bits = 4;
  while ((uint64_t{1} << bits) < uint64_t{count} * 2) ++bits;
  auto* slots = static_cast<BL_ADDRSLOT*>(std::calloc(uint64_t{1} << bits, sizeof(BL_ADDRSLOT)));
  if (!slots) return -1;
  map->mask = (uint64_t{1} << bits) - 1;
  map->shift = 64 - bits;
  map->slots = slots;
  return 0;
}

void ADDRMAP_Free(BL_ADDRMAP* map) {
  std::free(map->slots);
  map->slots = nullptr;
}

void ADDRMAP_Clear(BL_ADDRMAP* map) { std::memset(map->slots, 0, (map->mask + 1) * sizeof(BL_ADDRSLOT)); }
