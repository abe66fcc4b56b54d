// DLPLIST: a doubly linked list over a fixed pool of slots, guarded by its own mutex. Slots are
// addressed by 16-bit indexes; -1 means none. Every operation holds the mutex for its own length.
#pragma once
#include <cstdint>

#include "engine/base/src/mutx.h"

// The `where` of an insert that links into the empty list.
constexpr int32_t DLPLIST_INTO_EMPTY = 0x8000;

struct DLPLIST_SLOT {
  int16_t prev;  // -1 = none
  int16_t next;  // -1 = none
  void* data;    // null = slot free
};

struct DLPLIST {
  int16_t used;       // slots in the list
  int16_t head;       // -1 = empty
  int16_t tail;       // -1 = empty
  int16_t slotCount;  // pool size
  DLPLIST_SLOT* slots;
  MUTX* mutex;
};

// Orders new data against an element of the list: < 0 when `newData` goes before `element`.
typedef int32_t (*DLPLIST_COMPARE)(const void* newData, const void* element);

// An empty list with `slotCount` (1..32767) free slots, or null.
DLPLIST* DLPLIST_Create(int32_t slotCount);
// Frees every slot's data (memory manager), the slots and the list, then destroys the mutex; 0 or -1.
int16_t DLPLIST_Destroy(DLPLIST* list);
// Index of the first free slot, or -1.
int16_t DLPLIST_FreeSlot(DLPLIST* list);
// Stores non-null data in a free slot linked after slot `where` (an index in use), or as the only
// element when `where` is DLPLIST_INTO_EMPTY and the list is empty. The new index, or -1.
int16_t DLPLIST_InsertAfter(DLPLIST* list, int32_t where, void* data);
// As DLPLIST_InsertAfter, linked before slot `where`.
int16_t DLPLIST_InsertBefore(DLPLIST* list, int32_t where, void* data);
// Links non-null data after the tail (into the empty list when there is none); the new index, or -1.
int16_t DLPLIST_Append(DLPLIST* list, void* data);
// Links non-null data before the first element e with compare(data, e) < 0, else appends; index or -1.
int16_t DLPLIST_InsertSorted(DLPLIST* list, void* data, DLPLIST_COMPARE compare);
// Unlinks slot `index` (in use) and frees the slot. With `freeData` its data is freed through the
// memory manager, otherwise the data stays with the caller. 0, or -1 for a bad or free index.
int16_t DLPLIST_Remove(DLPLIST* list, int32_t index, int32_t freeData);
// Index of the slot holding `data`, or -1.
int16_t DLPLIST_Find(DLPLIST* list, const void* data);
// The slot of an index in use, or null.
DLPLIST_SLOT* DLPLIST_Slot(DLPLIST* list, int32_t index);
