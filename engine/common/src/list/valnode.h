// VALNODE: a list node holding a 32-bit value, and the value-list helpers over OBJLIST.
#pragma once
#include <cstdint>

#include "engine/common/src/list/objlist.h"

class VALNODE : public OBJNODE {
 public:
  explicit VALNODE(uint32_t v) : value(v) {}
  // Non-zero when `key` points to a uint32_t equal to the value.
  int32_t Matches(const void* key) const override;

  uint32_t value;
};

// Appends a new value node (BL_NEW) and makes it current; 0, or -1 when it cannot be allocated.
int16_t OBJLIST_AppendValue(OBJLIST* list, uint32_t value);
// Inserts a new value node before the cursor (as OBJLIST_Insert); 0, or -1 when it cannot be allocated.
int16_t OBJLIST_InsertValue(OBJLIST* list, uint32_t value);
// Unlinks and deletes the first VALNODE holding the value (other nodes are passed over); returns the
// value, or 0 when none holds it.
uint32_t OBJLIST_RemoveValue(OBJLIST* list, uint32_t value);
// Cursor moves as the OBJLIST functions of the same name, returning the new current node's value;
// 0 when there is no such node or it is no VALNODE.
uint32_t OBJLIST_FirstValue(OBJLIST* list);
uint32_t OBJLIST_LastValue(OBJLIST* list);
uint32_t OBJLIST_NextValue(OBJLIST* list);
uint32_t OBJLIST_PreviousValue(OBJLIST* list);
uint32_t OBJLIST_CurrentValue(const OBJLIST* list);
