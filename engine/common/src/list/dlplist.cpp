// Pool-based doubly linked list under its own mutex.
#include "engine/common/src/list/dlplist.h"

#include <new>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/mutx_guard.h"

namespace {

// A slot counts as in use only by its non-null data; a negative or too large index is never in
// use, so callers may pass raw indexes here.
bool InUse(const DLPLIST* list, int32_t index) {
  return index >= 0 && index < list->slotCount && list->slots[index].data != nullptr;
}

// A linear scan, so the lowest free index is taken first: after slot 2 of slots 0..4 is removed,
// the next insert reuses 2, whatever the list order.
int16_t FirstFree(const DLPLIST* list) {
  for (int16_t i = 0; i < list->slotCount; ++i) {
    if (!list->slots[i].data) return i;
  }
  return -1;
}

// Takes a free slot for `data` and links it next to `where` (after or before it), or as the only
// element for DLPLIST_INTO_EMPTY. The caller holds the lock.
int16_t Link(DLPLIST* list, int32_t where, void* data, bool after) {
  // Null data is refused because null marks a free slot; a linked slot holding null would be
  // handed out again by FirstFree.
  if (!data) return -1;
  bool intoEmpty = where == DLPLIST_INTO_EMPTY;
  // DLPLIST_INTO_EMPTY (0x8000) lies above every int16 index, so it never names a slot; it is
  // accepted only while head is -1, and any other `where` must be a slot in use.
  if (intoEmpty ? list->head != -1 : !InUse(list, where)) return -1;
  int16_t index = FirstFree(list);
  if (index < 0) return -1;
  DLPLIST_SLOT& slot = list->slots[index];
  slot.data = data;
  if (intoEmpty) {
    slot.prev = slot.next = -1;
    list->head = list->tail = index;
  } else {
    DLPLIST_SLOT& anchor = list->slots[where];
    int16_t anchorIndex = static_cast<int16_t>(where);
    // After anchor 3 whose next is 5: the new slot 1 gets prev 3 and next 5, then slot 5's prev
    // and slot 3's next become 1. When the anchor was the tail, the new slot becomes the tail
    // instead.
    if (after) {
      slot.prev = anchorIndex;
      slot.next = anchor.next;
      if (anchor.next >= 0) {
        list->slots[anchor.next].prev = index;
      } else {
        list->tail = index;
      }
      anchor.next = index;
    } else {
      slot.next = anchorIndex;
      slot.prev = anchor.prev;
      if (anchor.prev >= 0) {
        list->slots[anchor.prev].next = index;
      } else {
        list->head = index;
      }
      anchor.prev = index;
    }
  }
  ++list->used;
  return index;
}

// Lets append and sorted insert share Link: an empty list has tail -1, which Link would reject as
// an index not in use.
int32_t TailOrEmpty(const DLPLIST* list) { return list->tail >= 0 ? list->tail : DLPLIST_INTO_EMPTY; }

}  // namespace

DLPLIST* DLPLIST_Create(int32_t slotCount) {
  // The upper bound keeps every index and count within int16.
  if (slotCount <= 0 || slotCount > INT16_MAX) return nullptr;
  void* block = BL_GETMEM(sizeof(DLPLIST));
  if (!block) return nullptr;
  auto* list = new (block) DLPLIST{};
  list->slots = static_cast<DLPLIST_SLOT*>(BL_GETMEM(sizeof(DLPLIST_SLOT) * static_cast<size_t>(slotCount)));
  // The mutex is made only when the slots exist; it is created held, so no other thread gets the
  // list before its fields are set and the unlock at the end runs.
  list->mutex = list->slots ? MUTX_Create(1) : nullptr;
  if (!list->mutex) {
    if (list->slots) BL_DebugFreeMem(list->slots);
    BL_DebugFreeMem(list);
    return nullptr;
  }
  list->slotCount = static_cast<int16_t>(slotCount);
  list->used = 0;
  list->head = list->tail = -1;
  for (int32_t i = 0; i < slotCount; ++i) list->slots[i] = DLPLIST_SLOT{-1, -1, nullptr};
  MUTX_Unlock(list->mutex);
  return list;
}

int16_t DLPLIST_Destroy(DLPLIST* list) {
  if (!list) return -1;
  // The mutex pointer is kept because the list is freed while the guard still holds the lock; the
  // guard releases it at the end of the block, and only then is it destroyed.
  MUTX* mutex = list->mutex;
  {
    MUTX_GUARD guard(mutex);
    if (!guard.Held()) return -1;
    for (int16_t i = 0; i < list->slotCount; ++i) {
      // Stored data is freed through the memory manager, so each block put into the list must come
      // from it.
      if (list->slots[i].data) BL_DebugFreeMem(list->slots[i].data);
    }
    BL_DebugFreeMem(list->slots);
    BL_DebugFreeMem(list);
  }
  MUTX_Destroy(mutex);
  return 0;
}

int16_t DLPLIST_FreeSlot(DLPLIST* list) {
  MUTX_GUARD guard(list->mutex);
  // The lock is released on return, so another thread may take this index before the caller uses
  // it.
  return guard.Held() ? FirstFree(list) : -1;
}

int16_t DLPLIST_InsertAfter(DLPLIST* list, int32_t where, void* data) {
  MUTX_GUARD guard(list->mutex);
  return guard.Held() ? Link(list, where, data, true) : -1;
}

int16_t DLPLIST_InsertBefore(DLPLIST* list, int32_t where, void* data) {
  MUTX_GUARD guard(list->mutex);
  return guard.Held() ? Link(list, where, data, false) : -1;
}

int16_t DLPLIST_Append(DLPLIST* list, void* data) {
  MUTX_GUARD guard(list->mutex);
  return guard.Held() ? Link(list, TailOrEmpty(list), data, true) : -1;
}

int16_t DLPLIST_InsertSorted(DLPLIST* list, void* data, DLPLIST_COMPARE compare) {
  MUTX_GUARD guard(list->mutex);
  if (!guard.Held() || !compare || !data) return -1;  // null data is refused before it reaches compare
  // Walks in list order and stops only on < 0, so equal elements keep their order: inserting 5
  // into 3,5,7 links it before 7, after the existing 5.
  for (int16_t i = list->head; i >= 0; i = list->slots[i].next) {
    if (compare(data, list->slots[i].data) < 0) return Link(list, i, data, false);
  }
  return Link(list, TailOrEmpty(list), data, true);
}

int16_t DLPLIST_Remove(DLPLIST* list, int32_t index, int32_t freeData) {
  MUTX_GUARD guard(list->mutex);
  if (!guard.Held() || !InUse(list, index)) return -1;
  DLPLIST_SLOT& slot = list->slots[index];
  if (slot.prev >= 0) {
    list->slots[slot.prev].next = slot.next;
  } else {
    list->head = slot.next;
  }
  if (slot.next >= 0) {
    list->slots[slot.next].prev = slot.prev;
  } else {
    list->tail = slot.prev;
  }
  // The slot is unlinked before its data is freed, and resetting it to -1, -1, null makes it free
  // again.
  if (freeData) BL_DebugFreeMem(slot.data);
  slot = DLPLIST_SLOT{-1, -1, nullptr};
  --list->used;
  return 0;
}

int16_t DLPLIST_Find(DLPLIST* list, const void* data) {
  MUTX_GUARD guard(list->mutex);
  if (!guard.Held() || !data) return -1;
  for (int16_t i = 0; i < list->slotCount; ++i) {
    if (list->slots[i].data == data) return i;
  }
  return -1;
}

// The pointer outlives the lock taken here, so its fields can change under other threads'
// operations.
DLPLIST_SLOT* DLPLIST_Slot(DLPLIST* list, int32_t index) {
  MUTX_GUARD guard(list->mutex);
  return guard.Held() && InUse(list, index) ? &list->slots[index] : nullptr;
}
