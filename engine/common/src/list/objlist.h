// OBJLIST: an intrusive doubly linked list of OBJNODE objects with a cursor (one thread at a time).
#pragma once
#include <cstdint>

#include "engine/common/src/list/objnode.h"

struct OBJLIST {
  OBJNODE* first;
  OBJNODE* last;
  OBJNODE* current;  // the cursor
  uint32_t count;
};

// Sets all fields to zero.
void OBJLIST_Init(OBJLIST* list);
// Deletes every node from the first on when `deleteNodes` is set, then zeroes the fields.
void OBJLIST_Clear(OBJLIST* list, int32_t deleteNodes);
// Links a free node at the end and makes it current; 0, or -1 for null or an already linked node.
int16_t OBJLIST_Append(OBJLIST* list, OBJNODE* node);
// Links a free node before the current node (first when there is none, or as the only node) and
// makes it current; 0, or -1 for null or an already linked node.
int16_t OBJLIST_Insert(OBJLIST* list, OBJNODE* node);
// The first node whose Matches(key) is non-zero, made current; null when none.
OBJNODE* OBJLIST_Find(OBJLIST* list, const void* key);
// Find, then moves the node to the end (it stays current); null when none.
OBJNODE* OBJLIST_FindMoveToEnd(OBJLIST* list, const void* key);
// Unlinks the current node, deleting it when `deleteNode` is set; its successor becomes current, or
// the last node when it had none. 0, or -1 when there is no current node.
int16_t OBJLIST_UnlinkCurrent(OBJLIST* list, int32_t deleteNode);
// Makes a node of this list current and unlinks it without deleting; 0, or -1 when not linked here.
int16_t OBJLIST_Unlink(OBJLIST* list, OBJNODE* node);
// Find, then OBJLIST_UnlinkCurrent; -1 when nothing matches.
int16_t OBJLIST_FindUnlink(OBJLIST* list, const void* key, int32_t deleteNode);
// Cursor moves; each returns the new current node (null on an empty list). Next and Previous return
// null and keep the cursor when it is already at the end or start.
OBJNODE* OBJLIST_First(OBJLIST* list);
OBJNODE* OBJLIST_Last(OBJLIST* list);
OBJNODE* OBJLIST_Next(OBJLIST* list);
OBJNODE* OBJLIST_Previous(OBJLIST* list);
// The current node, or null.
OBJNODE* OBJLIST_Current(const OBJLIST* list);
