// Pointer array operations.
#include "engine/common/src/list/ptrary.h"

#include <cstring>

#include "engine/base/src/mem.h"

// flags starts at 0 so that Init sees an invalid array and does not Clear storage that was never
// set up.
PTRARY::PTRARY(int32_t count, uint32_t initialFlags) : slots(nullptr), slotCount(0), cursor(0), flags{0} {
  Init(count, initialFlags);
}

PTRARY::~PTRARY() { Clear(); }

void PTRARY::Clear() {
  if (BITFLAGS_Test(&flags, PTRARY_OWNS_ITEMS)) {
    // Each slot goes through Remove, which frees a non-null item through the virtual FreeItem.
    for (uint32_t i = 0; i < slotCount; ++i) Remove(static_cast<int32_t>(i));
  }
  // Flag 4 marks storage that is absent or not this array's own, so the storage is freed only
  // without that flag.
  if (!BITFLAGS_Test(&flags, PTRARY_NO_STORAGE) && slots) BL_DebugFreeMem(slots);
  slots = nullptr;
  slotCount = 0;
  cursor = 0;
  // Replaces the whole flag word, which drops item ownership and every flag the caller passed.
  BITFLAGS_Set(&flags, PTRARY_VALID | PTRARY_NO_STORAGE);
}

void PTRARY::Destroy() {
  Clear();
  delete this;
}

void PTRARY::FreeItem(void* item) { BL_DebugFreeMem(item); }

int16_t PTRARY::Init(int32_t count, uint32_t newFlags) {
  if (Valid()) Clear();
  // The new flag word replaces the old one without the valid bit, so any early return below leaves
  // the array invalid.
  BITFLAGS_Set(&flags, newFlags & ~(PTRARY_VALID | PTRARY_OWNS_BLOCK));
  slots = nullptr;
  slotCount = 0;
  cursor = 0;
  if (count < 0) return -1;
  if (count == 0) {
    BITFLAGS_Add(&flags, PTRARY_NO_STORAGE);
  } else {
    // The memory manager records block sizes in 32 bits.
    if (static_cast<uint64_t>(count) * sizeof(void*) > UINT32_MAX) return -1;
    slots = static_cast<void**>(BL_GETMEM(static_cast<size_t>(count) * sizeof(void*)));
    if (!slots) return -1;
    std::memset(slots, 0, static_cast<size_t>(count) * sizeof(void*));
    slotCount = static_cast<uint32_t>(count);
    // The storage here is the array's own, so a flag 4 passed in by the caller is dropped.
    BITFLAGS_Remove(&flags, PTRARY_NO_STORAGE);
  }
  BITFLAGS_Add(&flags, PTRARY_VALID);
  return 0;
}

int32_t PTRARY::Add(void* item) {
  if (!Valid() || !item) return -1;
  // The scan is linear and fills the lowest empty index first, so indexes emptied by Remove or
  // Detach are reused.
  for (uint32_t i = 0; i < slotCount; ++i) {
    if (!slots[i]) {
      slots[i] = item;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int16_t PTRARY::Put(int32_t index, void* item) {
  if (!Valid() || !item || index < 0 || static_cast<uint32_t>(index) >= slotCount || slots[index]) return -1;
  slots[index] = item;
  return 0;
}

int16_t PTRARY::Remove(int32_t index) {
  if (!Valid() || index < 0 || static_cast<uint32_t>(index) >= slotCount) return -1;
  void* item = slots[index];
  slots[index] = nullptr;
  if (item && BITFLAGS_Test(&flags, PTRARY_OWNS_ITEMS)) FreeItem(item);
  return 0;
}

int16_t PTRARY::RemoveItem(void* item) {
  int32_t index = IndexOf(item);
  return index < 0 ? -1 : Remove(index);
}

int32_t PTRARY::Detach(void* item) {
  int32_t index = IndexOf(item);
  // Only the slot is cleared; the item stays with the caller even when the array owns its items.
  if (index >= 0) slots[index] = nullptr;
  return index;
}

void* PTRARY::Get(int32_t index) const {
  if (!Valid() || index < 0 || static_cast<uint32_t>(index) >= slotCount) return nullptr;
  return slots[index];
}

int32_t PTRARY::IndexOf(const void* item) const {
  if (!Valid() || !item) return -1;
  for (uint32_t i = 0; i < slotCount; ++i) {
    if (slots[i] == item) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t PTRARY::Used() const {
  if (!Valid()) return -1;
  int32_t used = 0;
  for (uint32_t i = 0; i < slotCount; ++i) used += slots[i] ? 1 : 0;
  return used;
}

int32_t PTRARY::Size() const { return static_cast<int32_t>(slotCount); }

void* PTRARY::First() {
  cursor = 0;
  return Next();
}

void* PTRARY::Next() {
  if (!Valid()) return nullptr;
  while (cursor < slotCount) {
    // The cursor moves past every slot it looks at, so the next call resumes after the item
    // returned. A slot filled behind the cursor is not seen until First.
    void* item = slots[cursor++];
    if (item) return item;
  }
  return nullptr;
}
