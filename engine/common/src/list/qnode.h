// The node chain shared by the FIFO queues QLIST and MTX_QLIST. Nodes come from the memory manager.
#pragma once
#include <cstdint>

// One queued block.
struct QLIST_NODE {
  void* data;
  QLIST_NODE* next;
  uint32_t size;
};

// Appends a new node at the tail; the node, or null when it cannot be allocated.
QLIST_NODE* QNODE_Append(QLIST_NODE** head, QLIST_NODE** tail, void* data, uint32_t size);
// Unlinks and returns the head node (the caller frees it with QNODE_Free), or null when empty.
QLIST_NODE* QNODE_TakeHead(QLIST_NODE** head, QLIST_NODE** tail);
// Unlinks a node of the chain (the caller frees it); 0, or -1 when the node is not in the chain.
int16_t QNODE_Unlink(QLIST_NODE** head, QLIST_NODE** tail, QLIST_NODE* node);
// The first node holding `data`, or null.
QLIST_NODE* QNODE_FindData(QLIST_NODE* head, const void* data);
// Frees one unlinked node (not its data).
void QNODE_Free(QLIST_NODE* node);
// Frees a node taken off its chain and returns its data, its size in *size (when given).
void* QNODE_Release(QLIST_NODE* node, uint32_t* size);
// Frees every node from `head` on, and with `freeData` each node's data through the memory manager.
void QNODE_FreeChain(QLIST_NODE* head, bool freeData);
