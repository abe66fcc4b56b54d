// Value nodes and the value-list helpers.
#include "engine/common/src/list/valnode.h"

#include "engine/base/src/mem.h"

namespace {

// dynamic_cast yields null for nodes of other kinds, and those read as 0.
uint32_t ValueOf(const OBJNODE* node) {
  const auto* valueNode = dynamic_cast<const VALNODE*>(node);
  return valueNode ? valueNode->value : 0;
}

}  // namespace

// key points to a uint32_t; a null key never matches.
int32_t VALNODE::Matches(const void* key) const { return key && *static_cast<const uint32_t*>(key) == value ? 1 : 0; }

int16_t OBJLIST_AppendValue(OBJLIST* list, uint32_t value) {
  VALNODE* node = BL_NEW VALNODE(value);
  // A null from BL_NEW is reported as -1, and the list is left untouched.
  return node ? OBJLIST_Append(list, node) : -1;
}

int16_t OBJLIST_InsertValue(OBJLIST* list, uint32_t value) {
  VALNODE* node = BL_NEW VALNODE(value);
  return node ? OBJLIST_Insert(list, node) : -1;
}

uint32_t OBJLIST_RemoveValue(OBJLIST* list, uint32_t value) {
  for (OBJNODE* node = list->first; node; node = node->next) {
    const auto* valueNode = dynamic_cast<const VALNODE*>(node);
    if (!valueNode || valueNode->value != value) continue;
    // Making the node current lets OBJLIST_UnlinkCurrent delete it. Afterwards its successor, or
    // the last node, is current.
    list->current = node;
    OBJLIST_UnlinkCurrent(list, 1);
    // Since the value itself is returned, removing value 0 gives 0 whether or not a node held it.
    return value;
  }
  return 0;
}

uint32_t OBJLIST_FirstValue(OBJLIST* list) { return ValueOf(OBJLIST_First(list)); }

uint32_t OBJLIST_LastValue(OBJLIST* list) { return ValueOf(OBJLIST_Last(list)); }

uint32_t OBJLIST_NextValue(OBJLIST* list) { return ValueOf(OBJLIST_Next(list)); }

uint32_t OBJLIST_PreviousValue(OBJLIST* list) { return ValueOf(OBJLIST_Previous(list)); }

uint32_t OBJLIST_CurrentValue(const OBJLIST* list) { return ValueOf(OBJLIST_Current(list)); }
