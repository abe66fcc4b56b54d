// FIFO node chain.
#include "engine/common/src/list/qnode.h"

#include "engine/base/src/mem.h"

QLIST_NODE* QNODE_Append(QLIST_NODE** head, QLIST_NODE** tail, void* data, uint32_t size) {
  auto* node = static_cast<QLIST_NODE*>(BL_GETMEM(sizeof(QLIST_NODE)));
  if (!node) return nullptr;
  node->data = data;
  node->next = nullptr;
  node->size = size;
  // A null tail means the chain is empty, so the new node also becomes the head.
  if (*tail) {
    (*tail)->next = node;
  } else {
    *head = node;
  }
  *tail = node;
  return node;
}

QLIST_NODE* QNODE_TakeHead(QLIST_NODE** head, QLIST_NODE** tail) {
  QLIST_NODE* node = *head;
  if (!node) return nullptr;
  *head = node->next;
  // Taking the only node empties the chain, so the tail is cleared too; otherwise it would keep
  // pointing to the taken node.
  if (!*head) *tail = nullptr;
  node->next = nullptr;
  return node;
}

int16_t QNODE_Unlink(QLIST_NODE** head, QLIST_NODE** tail, QLIST_NODE* node) {
  if (!node) return -1;
  QLIST_NODE* previous = nullptr;
  for (QLIST_NODE* scan = *head; scan; previous = scan, scan = scan->next) {
    if (scan != node) continue;
    if (previous) {
      previous->next = node->next;
    } else {
      *head = node->next;
    }
    // Removing the tail makes its predecessor the new tail. For a single-node chain previous is
    // null, and both ends become null.
    if (*tail == node) *tail = previous;
    // Clearing next detaches the node fully before the caller frees or reuses it.
    node->next = nullptr;
    return 0;
  }
  return -1;
}

QLIST_NODE* QNODE_FindData(QLIST_NODE* head, const void* data) {
  for (QLIST_NODE* scan = head; scan; scan = scan->next) {
    if (scan->data == data) return scan;
  }
  return nullptr;
}

void QNODE_Free(QLIST_NODE* node) { BL_DebugFreeMem(node); }

void* QNODE_Release(QLIST_NODE* node, uint32_t* size) {
  void* data = node->data;
  // The data and size are read before the node is freed.
  if (size) *size = node->size;
  QNODE_Free(node);
  return data;
}

void QNODE_FreeChain(QLIST_NODE* head, bool freeData) {
  while (head) {
    // The successor is saved before the node is freed.
    QLIST_NODE* next = head->next;
    if (freeData && head->data) BL_DebugFreeMem(head->data);
    QNODE_Free(head);
    head = next;
  }
}
