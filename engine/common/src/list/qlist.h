// QLIST: a FIFO queue of data blocks without a lock (one thread at a time).
#pragma once
#include <cstdint>

#include "engine/common/src/list/qnode.h"

// Mode bit of the queue destroy functions: also free each node's data through the memory manager.
constexpr int32_t QLIST_FREE_DATA = 1;

struct QLIST {
  QLIST_NODE* head;
  QLIST_NODE* tail;
  QLIST_NODE* cursor;  // next node of the first/next iteration
  uint16_t count;      // entries queued
  uint32_t total;      // sum of the sizes put, less those removed (get does not reduce it)
};

// An empty queue, or null.
QLIST* QLIST_Create();
// Frees every node (with QLIST_FREE_DATA in mode also their data) and the queue; 0, or -1 for null.
int16_t QLIST_Destroy(QLIST* list, int32_t mode);
// Appends data at the tail; 0, or -1 when the node cannot be allocated, data is null or the count is full.
int16_t QLIST_Put(QLIST* list, void* data, uint32_t size);
// Removes the head and returns its data, its size in *size (when given); null (size 0) when empty.
// The iteration cursor moves to the new head; the total is not reduced.
void* QLIST_Get(QLIST* list, uint32_t* size);
// The number of entries.
int32_t QLIST_Count(const QLIST* list);
// Unlinks and frees that node (not its data); the cursor moves to the head; 0, or -1 when absent.
int16_t QLIST_RemoveNode(QLIST* list, QLIST_NODE* node);
// QLIST_RemoveNode for the first node holding `data`.
int16_t QLIST_RemoveData(QLIST* list, const void* data);
// Data of the head, moving the cursor behind it; null when empty.
void* QLIST_First(QLIST* list);
// Data of the cursor node, moving the cursor on; null at the end.
void* QLIST_Next(QLIST* list);
