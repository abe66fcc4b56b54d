// PTRARY: a fixed-size array of pointers that may own its items.
#pragma once
#include <cstdint>

#include "engine/common/src/list/bitflags.h"

// Flag bits of a pointer array.
enum PTRARY_FLAG : uint32_t {
  PTRARY_OWNS_ITEMS = 1,   // a removed or cleared item is freed through FreeItem
  PTRARY_VALID = 2,        // set by a successful initialisation
  PTRARY_NO_STORAGE = 4,   // no slot storage of its own (count 0 or storage provided elsewhere)
  PTRARY_KEPT = 8,         // passed by most creators; kept, not read by the array
  PTRARY_OWNS_BLOCK = 16,  // owns an attached block (PTRARY_BLOCK)
};

// Pointer array; virtual slots in order 0 destructor, 1 Clear, 2 Destroy, 3 FreeItem. An array that
// failed to initialise stays invalid and refuses every operation. One thread at a time.
class PTRARY {
 public:
  // Starts with flags 0, then initialises with `count` slots and `flags` (see Init).
  PTRARY(int32_t count, uint32_t flags);
  PTRARY(const PTRARY&) = delete;
  PTRARY& operator=(const PTRARY&) = delete;
  // Slot 0: clears the array (freeing owned items) and releases it. A derived class whose FreeItem
  // differs must call Clear in its own destructor.
  virtual ~PTRARY();
  // Slot 1: frees every item when it owns them, frees the slot storage unless flag 4, and leaves an
  // empty valid array without storage (count 0, flags 6).
  virtual void Clear();
  // Slot 2: Clear, then deletes the array itself (it must come from BL_NEW).
  virtual void Destroy();
  // Slot 3: frees one item through the memory manager (BL_DebugFreeMem); derived arrays free their kind.
  virtual void FreeItem(void* item);

  // Clears a valid array, then takes `flags` (without 2 and 16) and `count` null slots; flag 4 is set
  // for count 0. Returns 0, or -1 (array invalid) when count is negative or storage cannot be had.
  int16_t Init(int32_t count, uint32_t flags);
  // Stores the item in the first null slot; its index, or -1 (full, null item or invalid).
  int32_t Add(void* item);
  // Stores the item in an empty slot; 0, or -1 when occupied, out of range, null item or invalid.
  int16_t Put(int32_t index, void* item);
  // Empties a slot, freeing its item when owned; 0, or -1 when out of range or invalid.
  int16_t Remove(int32_t index);
  // Remove for the first slot holding the item; 0, or -1 when absent.
  int16_t RemoveItem(void* item);
  // Empties the first slot holding the item without freeing it; its index, or -1 when absent.
  int32_t Detach(void* item);
  // The item at index, or null when out of range or invalid.
  void* Get(int32_t index) const;
  // First index holding the item, or -1 (also for null).
  int32_t IndexOf(const void* item) const;
  // Number of non-null slots, or -1 when invalid.
  int32_t Used() const;
  // The slot count.
  int32_t Size() const;
  // Restarts the iteration and returns the first non-null item, or null.
  void* First();
  // The next non-null item of the iteration, or null at the end.
  void* Next();
  // The flag word (PTRARY_FLAG bits).
  uint32_t Flags() const { return BITFLAGS_Get(&flags); }

 protected:
  bool Valid() const { return BITFLAGS_Test(&flags, PTRARY_VALID) != 0; }

  void** slots;        // slot storage, or null
  uint32_t slotCount;  // number of slots
  uint32_t cursor;     // next index the iteration looks at
  BITFLAGS flags;      // PTRARY_FLAG bits
};
