// FIFO queue without a lock.
#include "engine/common/src/list/qlist.h"

#include <new>

#include "engine/base/src/mem.h"

QLIST* QLIST_Create() {
  void* block = BL_GETMEM(sizeof(QLIST));
  // Value-initialisation leaves head, tail, cursor, count and total at zero.
  return block ? new (block) QLIST{} : nullptr;
}

int16_t QLIST_Destroy(QLIST* list, int32_t mode) {
  if (!list) return -1;
  QNODE_FreeChain(list->head, (mode & QLIST_FREE_DATA) != 0);
  BL_DebugFreeMem(list);
  return 0;
}

int16_t QLIST_Put(QLIST* list, void* data, uint32_t size) {
  // count is 16-bit, so a queue holds at most 65535 entries.
  if (!list || !data || list->count == UINT16_MAX) return -1;
  if (!QNODE_Append(&list->head, &list->tail, data, size)) return -1;
  ++list->count;
  list->total += size;
  return 0;
}

void* QLIST_Get(QLIST* list, uint32_t* size) {
  if (size) *size = 0;
  if (!list) return nullptr;
  QLIST_NODE* node = QNODE_TakeHead(&list->head, &list->tail);
  // The cursor is reset because it may point to the node just taken off, which is freed below.
  list->cursor = list->head;
  if (!node) return nullptr;
  --list->count;
  return QNODE_Release(node, size);
}

int32_t QLIST_Count(const QLIST* list) { return list ? list->count : 0; }

int16_t QLIST_RemoveNode(QLIST* list, QLIST_NODE* node) {
  if (!list || QNODE_Unlink(&list->head, &list->tail, node) != 0) return -1;
  --list->count;
  // The size is read after unlinking and before QNODE_Free releases the node.
  list->total -= node->size;
  list->cursor = list->head;
  QNODE_Free(node);
  return 0;
}

int16_t QLIST_RemoveData(QLIST* list, const void* data) {
  // When no node holds the data, FindData gives null and QNODE_Unlink rejects it, so the result is
  // -1.
  return list ? QLIST_RemoveNode(list, QNODE_FindData(list->head, data)) : -1;
}

void* QLIST_First(QLIST* list) {
  if (!list) return nullptr;
  list->cursor = list->head;
  return QLIST_Next(list);
}

void* QLIST_Next(QLIST* list) {
  if (!list || !list->cursor) return nullptr;
  // The data is taken before the cursor advances, so First yields the head's data and leaves the
  // cursor at the second node.
  void* data = list->cursor->data;
  list->cursor = list->cursor->next;
  return data;
}
