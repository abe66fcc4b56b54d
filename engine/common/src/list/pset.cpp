// PSET operations and their function table.
#include "engine/common/src/list/pset.h"

#include <cstdlib>
#include <cstring>

#include "engine/common/src/list/ensure.h"

namespace {

// The first growth allocates this many slots; later growths double, so capacities run 32, 64, 128
// and so on.
constexpr uint32_t kFirstCapacity = 32;
// Doubling stops at this cap: from 1u << 30 the next capacity would be 1u << 31, which fails the
// check in Grow and leaves the set unchanged.
constexpr uint32_t kMaxCapacity = 1u << 30;  // keeps every index within int32_t

// True only for 0 <= index < limit. Callers pass used for existing slots and used + 1 for an
// insertion, where index == used appends.
bool ValidIndex(const PSET* set, int32_t index, uint32_t limit) {
  return index >= 0 && static_cast<uint32_t>(index) < limit;
}

// Makes room for one more element; false (set unchanged) when the array cannot grow.
bool Grow(PSET* set) {
  // Growth happens only when every slot is full.
  if (set->used < set->capacity) return true;
  uint32_t capacity = set->capacity == 0 ? kFirstCapacity : set->capacity * 2;
  if (!ENSURE(capacity <= kMaxCapacity)) return false;
  void* grown = std::realloc(set->items, capacity * sizeof(void*));
  if (!ENSURE(grown != nullptr)) return false;
  set->items = static_cast<void**>(grown);
  // Zeroes only the new slots, from the old capacity on, which keeps the rule that unused slots
  // hold null.
  std::memset(set->items + set->capacity, 0, (capacity - set->capacity) * sizeof(void*));
  set->capacity = capacity;
  return true;
}

PSET* Create() {
  // calloc leaves capacity 0, used 0 and items null, so the first Add goes through Grow and gets
  // 32 slots.
  auto* set = static_cast<PSET*>(std::calloc(1, sizeof(PSET)));
  ENSURE(set != nullptr);
  return set;
}

void Free(PSET* set, PSET_FREEFN freeElement) {
  if (!set) return;
  if (freeElement) {
    for (uint32_t i = 0; i < set->used; ++i) {
      // Null elements are skipped, so freeElement never receives null.
      if (set->items[i]) freeElement(set->items[i]);
    }
  }
  std::free(set->items);
  std::free(set);
}

void* Get(const PSET* set, int32_t index) {
  if (!ENSURE(set != nullptr) || !ENSURE(ValidIndex(set, index, set->used))) return nullptr;
  return set->items[index];
}

void* Set(PSET* set, int32_t index, void* element) {
  if (!ENSURE(set != nullptr) || !ENSURE(ValidIndex(set, index, set->used))) return nullptr;
  void* previous = set->items[index];
  set->items[index] = element;
  return previous;
}

void* Insert(PSET* set, void* element, int32_t index) {
  // Grow runs only after the index check, so a bad index never enlarges the array.
  if (!ENSURE(set != nullptr) || !ENSURE(ValidIndex(set, index, set->used + 1))) return nullptr;
  if (!Grow(set)) return nullptr;
  // Shifts used - index pointers up one slot. For index == used the count is 0 and nothing moves.
  std::memmove(set->items + index + 1, set->items + index, (set->used - index) * sizeof(void*));
  set->items[index] = element;
  ++set->used;
  return element;
}

void* Add(PSET* set, void* element) {
  if (!ENSURE(set != nullptr)) return nullptr;
  return Insert(set, element, static_cast<int32_t>(set->used));
}

void* RemoveAt(PSET* set, int32_t index) {
  if (!ENSURE(set != nullptr) || !ENSURE(ValidIndex(set, index, set->used))) return nullptr;
  void* element = set->items[index];
  --set->used;
  // Shifts the later elements down over the removed one. The vacated last slot is then nulled so
  // that unused slots keep holding null.
  std::memmove(set->items + index, set->items + index + 1, (set->used - index) * sizeof(void*));
  set->items[set->used] = nullptr;
  return element;
}

int32_t IndexOf(const PSET* set, const void* element) {
  if (!ENSURE(set != nullptr)) return -1;
  for (uint32_t i = 0; i < set->used; ++i) {
    if (set->items[i] == element) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Find(const PSET* set, PSET_PREDICATE predicate, void* user) {
  if (!ENSURE(set != nullptr) || !ENSURE(predicate != nullptr)) return -1;
  for (uint32_t i = 0; i < set->used; ++i) {
    // A predicate answers 0 for a match, like a comparison, not non-zero.
    if (predicate(set->items[i], user) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

void* Remove(PSET* set, void* element) {
  int32_t index = IndexOf(set, element);
  return index < 0 ? nullptr : RemoveAt(set, index);
}

void* RemoveIf(PSET* set, PSET_PREDICATE predicate, void* user) {
  int32_t index = Find(set, predicate, user);
  return index < 0 ? nullptr : RemoveAt(set, index);
}

int32_t BinarySearch(const PSET* set, PSET_COMPARE compare, const void* key) {
  if (!ENSURE(set != nullptr) || !ENSURE(compare != nullptr)) return -1;
  int32_t low = 0;
  int32_t high = static_cast<int32_t>(set->used) - 1;
  while (high >= low) {
    int32_t middle = low + (high - low) / 2;
    // compare(element, key) < 0 means the element sorts before the key, so the search goes on in
    // the upper half. With used 0, high starts at -1 and the loop does not run.
    int result = compare(set->items[middle], key);
    if (result == 0) return middle;
    if (result < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

int32_t Count(const PSET* set) {
  if (!ENSURE(set != nullptr)) return 0;
  return static_cast<int32_t>(set->used);
}

// qsort hands out slot addresses; the set's comparisons take the elements themselves.
thread_local PSET_COMPARE t_sortCompare = nullptr;

// Each qsort argument is the address of a slot; dereferencing it gives the stored pointer that the
// set's comparison expects.
int CompareSlots(const void* a, const void* b) {
  return t_sortCompare(*static_cast<void* const*>(a), *static_cast<void* const*>(b));
}

void Sort(PSET* set, PSET_COMPARE compare) {
  if (!ENSURE(set != nullptr) || !ENSURE(compare != nullptr) || set->used < 2) return;
  // Saves the comparison of an enclosing Sort on this thread and restores it after qsort, so a
  // nested sort does not leave the outer one using the wrong comparison.
  PSET_COMPARE outer = t_sortCompare;  // a comparison may itself sort another set
  t_sortCompare = compare;
  std::qsort(set->items, set->used, sizeof(void*), CompareSlots);
  t_sortCompare = outer;
}

}  // namespace

// The functions must follow the field order of PSET_FUNCS, since the table is initialised by
// position.
const PSET_FUNCS PSET_Funcs = {
    Create, Free, Get, Set, Insert, Add, Remove, RemoveAt, RemoveIf, IndexOf, Find, BinarySearch, Count, Sort,
};
