// Intrusive doubly linked list with a cursor.
#include "engine/common/src/list/objlist.h"

namespace {

// True when `node` is linked into `list` as its neighbours and the list's ends say.
bool IsLinkedHere(const OBJLIST* list, const OBJNODE* node) {
  if (!node) return false;
  // Both neighbours must point back; a node without prev must be the list's first, and one without
  // next its last.
  bool frontOk = node->prev ? node->prev->next == node : list->first == node;
  bool backOk = node->next ? node->next->prev == node : list->last == node;
  return frontOk && backOk;
}

// A node that is in no list: no links, and not the only node of this one.
bool IsFree(const OBJLIST* list, const OBJNODE* node) {
  // The first != node test catches a lone node, which has no links yet is in this list.
  return node && !node->prev && !node->next && list->first != node;
}

// Links `node` before `before` (at the end when null).
void LinkBefore(OBJLIST* list, OBJNODE* node, OBJNODE* before) {
  node->next = before;
  // With before null the node goes after last; in an empty list prev and next stay null and it
  // becomes first and last.
  node->prev = before ? before->prev : list->last;
  if (node->prev) {
    node->prev->next = node;
  } else {
    list->first = node;
  }
  if (before) {
    before->prev = node;
  } else {
    list->last = node;
  }
  // Every link moves the cursor to the new node.
  list->current = node;
  ++list->count;
}

}  // namespace

void OBJLIST_Init(OBJLIST* list) { *list = OBJLIST{}; }

void OBJLIST_Clear(OBJLIST* list, int32_t deleteNodes) {
  if (deleteNodes) {
    OBJNODE* node = list->first;
    while (node) {
      OBJNODE* next = node->next;
      // Nodes are freed with delete, so a list cleared this way may only hold nodes allocated with
      // new.
      delete node;
      node = next;
    }
  }
  OBJLIST_Init(list);
}

int16_t OBJLIST_Append(OBJLIST* list, OBJNODE* node) {
  if (!IsFree(list, node)) return -1;
  LinkBefore(list, node, nullptr);
  return 0;
}

int16_t OBJLIST_Insert(OBJLIST* list, OBJNODE* node) {
  if (!IsFree(list, node)) return -1;
  // Inserts before the cursor, or before first when there is none; on an empty list the node
  // becomes the only one.
  LinkBefore(list, node, list->current ? list->current : list->first);
  return 0;
}

OBJNODE* OBJLIST_Find(OBJLIST* list, const void* key) {
  for (OBJNODE* node = list->first; node; node = node->next) {
    if (node->Matches(key)) {
      list->current = node;
      return node;
    }
  }
  return nullptr;
}

// With nodes A,B,C, finding A unlinks it (cursor to B) and relinks it after C, leaving B,C,A with
// the cursor on A.
OBJNODE* OBJLIST_FindMoveToEnd(OBJLIST* list, const void* key) {
  OBJNODE* node = OBJLIST_Find(list, key);
  if (node && node != list->last) {
    OBJLIST_UnlinkCurrent(list, 0);
    LinkBefore(list, node, nullptr);
  }
  return node;
}

int16_t OBJLIST_UnlinkCurrent(OBJLIST* list, int32_t deleteNode) {
  OBJNODE* node = list->current;
  if (!node) return -1;
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    list->first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    list->last = node->prev;
  }
  // The cursor moves to the successor or, when the last node went, to the new last; it is null
  // once the list is empty.
  list->current = node->next ? node->next : list->last;
  // Links are cleared so IsFree accepts the node for a later insert.
  node->prev = nullptr;
  node->next = nullptr;
  --list->count;
  if (deleteNode) delete node;
  return 0;
}

int16_t OBJLIST_Unlink(OBJLIST* list, OBJNODE* node) {
  if (!IsLinkedHere(list, node)) return -1;
  list->current = node;
  return OBJLIST_UnlinkCurrent(list, 0);
}

int16_t OBJLIST_FindUnlink(OBJLIST* list, const void* key, int32_t deleteNode) {
  return OBJLIST_Find(list, key) ? OBJLIST_UnlinkCurrent(list, deleteNode) : -1;
}

OBJNODE* OBJLIST_First(OBJLIST* list) { return list->current = list->first; }

OBJNODE* OBJLIST_Last(OBJLIST* list) { return list->current = list->last; }

OBJNODE* OBJLIST_Next(OBJLIST* list) {
  // At either end, or without a cursor, it returns null and leaves the cursor where it was.
  if (!list->current || !list->current->next) return nullptr;
  return list->current = list->current->next;
}

OBJNODE* OBJLIST_Previous(OBJLIST* list) {
  if (!list->current || !list->current->prev) return nullptr;
  return list->current = list->current->prev;
}

OBJNODE* OBJLIST_Current(const OBJLIST* list) { return list->current; }
