// Free-entry map: layout of the levels and the padding bits that keep searches inside the table.
#include "engine/base/src/memfree.h"

#include <cstdlib>
#include <cstring>

namespace {

uint64_t WordsFor(uint64_t bits) { return (bits + 63) / 64; }

// Sets bits [from, to) of a level so that padding never reads as free.
void SetBits(uint64_t* words, uint64_t from, uint64_t to) {
  for (uint64_t bit = from; bit < to; ++bit) words[bit / 64] |= uint64_t{1} << (bit % 64);
}

}  // namespace

int16_t FREEMAP_Init(BL_FREEMAP* map, uint32_t count) {
  uint64_t total = 0;
  int32_t levelCount = 0;
  for (uint64_t bits = count;; bits = WordsFor(bits)) {
    total += WordsFor(bits);
    ++levelCount;
    if (WordsFor(bits) == 1) break;
  }
  auto* storage = static_cast<uint64_t*>(std::calloc(total, sizeof(uint64_t)));
  if (!storage) return -1;
  map->levelCount = levelCount;
  uint64_t bits = count;
  for (int32_t level = 0; level < levelCount; ++level, bits = WordsFor(bits)) {
    map->levels[level] = storage;
    storage += WordsFor(bits);
  }
  FREEMAP_Clear(map, count);
  return 0;
}

void FREEMAP_Free(BL_FREEMAP* map) {
  std::free(map->levels[0]);
  map->levels[0] = nullptr;
  map->levelCount = 0;
  map->lowestKnown = false;
}

void FREEMAP_Clear(BL_FREEMAP* map, uint32_t count) {
  map->lowest = 0;
  map->lowestKnown = count > 0;
  uint64_t bits = count;
  for (int32_t level = 0; level < map->levelCount; ++level, bits = WordsFor(bits)) {
    uint64_t words = WordsFor(bits);
    std::memset(map->levels[level], 0, words * sizeof(uint64_t));
    SetBits(map->levels[level], bits, words * 64);
  }
}
