// MTX_QLIST: the FIFO queue of QLIST guarded by its own mutex, for passing blocks between threads.
// Every operation holds the mutex (waiting without limit) for its own length; the mutex is recursive,
// so a holder of `mutex` may call the operations too.
#pragma once
#include <cstdint>

#include "engine/base/src/mutx.h"
#include "engine/common/src/list/qlist.h"

struct MTX_QLIST {
  QLIST_NODE* head;
  QLIST_NODE* tail;
  uint32_t count;  // entries queued
  uint32_t total;  // sum of the sizes put, less those removed (get does not reduce it)
  MUTX* mutex;
};

// An empty queue with its mutex (created owned, released at the end), or null.
MTX_QLIST* MTX_QLIST_Create();
// Under the lock frees every node (with QLIST_FREE_DATA in mode also their data) and the queue, then
// destroys the mutex; 0, or -1 for null or when the lock cannot be taken.
int16_t MTX_QLIST_Destroy(MTX_QLIST* list, int32_t mode);
// Appends data at the tail; 0, or -1 (no lock, no node, null data).
int16_t MTX_QLIST_Put(MTX_QLIST* list, void* data, uint32_t size);
// Removes the head and returns its data, its size in *size (when given); null (size 0) when empty
// or when the lock cannot be taken.
void* MTX_QLIST_Get(MTX_QLIST* list, uint32_t* size);
// The number of entries, or -1 when the lock cannot be taken.
int32_t MTX_QLIST_Count(MTX_QLIST* list);
// Unlinks and frees that node (not its data); 0, or -1 when absent or without the lock.
int16_t MTX_QLIST_RemoveNode(MTX_QLIST* list, QLIST_NODE* node);
// MTX_QLIST_RemoveNode for the first node holding `data`.
int16_t MTX_QLIST_RemoveData(MTX_QLIST* list, const void* data);
