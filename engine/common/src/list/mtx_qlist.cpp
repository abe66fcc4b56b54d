// FIFO queue under its own mutex.
#include "engine/common/src/list/mtx_qlist.h"

#include <new>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/mutx_guard.h"

// The mutex is created held, so the queue cannot be used before its fields are set; it is released
// only once setup succeeded.
MTX_QLIST* MTX_QLIST_Create() {
  void* block = BL_GETMEM(sizeof(MTX_QLIST));
  if (!block) return nullptr;
  auto* list = new (block) MTX_QLIST{};
  list->mutex = MUTX_Create(1);
  if (!list->mutex) {
    BL_DebugFreeMem(list);
    return nullptr;
  }
  MUTX_Unlock(list->mutex);
  return list;
}

int16_t MTX_QLIST_Destroy(MTX_QLIST* list, int32_t mode) {
  if (!list) return -1;
  // Kept aside because the queue is freed while the guard holds the lock; the guard releases it at
  // the block's end, before it is destroyed.
  MUTX* mutex = list->mutex;
  {
    MUTX_GUARD guard(mutex);
    if (!guard.Held()) return -1;
    QNODE_FreeChain(list->head, (mode & QLIST_FREE_DATA) != 0);
    BL_DebugFreeMem(list);
  }
  MUTX_Destroy(mutex);
  return 0;
}

int16_t MTX_QLIST_Put(MTX_QLIST* list, void* data, uint32_t size) {
  // Checked before locking, so null data never takes the lock.
  if (!list || !data) return -1;
  MUTX_GUARD guard(list->mutex);
  if (!guard.Held() || !QNODE_Append(&list->head, &list->tail, data, size)) return -1;
  ++list->count;
  list->total += size;
  return 0;
}

void* MTX_QLIST_Get(MTX_QLIST* list, uint32_t* size) {
  // Cleared first, so every failure path reports size 0.
  if (size) *size = 0;
  if (!list) return nullptr;
  MUTX_GUARD guard(list->mutex);
  if (!guard.Held()) return nullptr;
  QLIST_NODE* node = QNODE_TakeHead(&list->head, &list->tail);
  if (!node) return nullptr;
  --list->count;
  return QNODE_Release(node, size);
}

int32_t MTX_QLIST_Count(MTX_QLIST* list) {
  if (!list) return -1;
  MUTX_GUARD guard(list->mutex);
  return guard.Held() ? static_cast<int32_t>(list->count) : -1;
}

int16_t MTX_QLIST_RemoveNode(MTX_QLIST* list, QLIST_NODE* node) {
  if (!list) return -1;
  MUTX_GUARD guard(list->mutex);
  if (!guard.Held() || QNODE_Unlink(&list->head, &list->tail, node) != 0) return -1;
  --list->count;
  // The size is read before QNODE_Free releases the node.
  list->total -= node->size;
  QNODE_Free(node);
  return 0;
}

int16_t MTX_QLIST_RemoveData(MTX_QLIST* list, const void* data) {
  if (!list) return -1;
  MUTX_GUARD guard(list->mutex);
  // Finding and removing happen in one hold of the lock; the nested call re-takes the same
  // recursive mutex, so no other thread can unlink the node in between.
  return guard.Held() ? MTX_QLIST_RemoveNode(list, QNODE_FindData(list->head, data)) : -1;
}
