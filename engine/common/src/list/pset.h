// PSET: a growable array of pointers on the C run-time allocator, reached through PSET_Funcs.
#pragma once
#include <cstdint>

// Pointer set. Slots from `used` to `capacity` - 1 hold null.
struct PSET {
  uint32_t capacity;  // slots allocated
  uint32_t used;      // slots holding elements
  void** items;       // null until the first insertion
};

// Called for each element being released.
typedef void (*PSET_FREEFN)(void* element);
// Answers 0 when `element` is the one looked for.
typedef int (*PSET_PREDICATE)(void* element, void* user);
// Orders two elements (or an element against a key): < 0, 0, > 0. Receives the pointers themselves.
typedef int (*PSET_COMPARE)(const void* element, const void* other);

// Operations of the pointer set. Index errors and allocation failures are failed checks (ensure.h).
struct PSET_FUNCS {
  // An empty set (capacity 0, no array); null when it cannot be allocated.
  PSET* (*create)();
  // Calls `freeElement` (when given) for every non-null element, then frees the set; null is ignored.
  void (*free)(PSET* set, PSET_FREEFN freeElement);
  // The element at index (0 <= index < used), or null.
  void* (*get)(const PSET* set, int32_t index);
  // Replaces the element at index (0 <= index < used); returns the element it replaced, or null.
  void* (*set)(PSET* set, int32_t index, void* element);
  // Inserts at index (0 <= index <= used), shifting later elements up; grows when full (32 slots
  // first, then doubling). Returns the element, or null with the set unchanged.
  void* (*insert)(PSET* set, void* element, int32_t index);
  // Appends; returns the element, or null with the set unchanged.
  void* (*add)(PSET* set, void* element);
  // Removes the first occurrence of the pointer; returns it, or null when absent.
  void* (*remove)(PSET* set, void* element);
  // Removes and returns the element at index (0 <= index < used), or null.
  void* (*removeAt)(PSET* set, int32_t index);
  // Removes and returns the first element for which predicate(element, user) is 0, or null.
  void* (*removeIf)(PSET* set, PSET_PREDICATE predicate, void* user);
  // First index holding the pointer, or -1.
  int32_t (*indexOf)(const PSET* set, const void* element);
  // First index for which predicate(element, user) is 0, or -1.
  int32_t (*find)(const PSET* set, PSET_PREDICATE predicate, void* user);
  // Index of an element e with compare(e, key) == 0 in a set sorted by `compare`, or -1.
  int32_t (*binarySearch)(const PSET* set, PSET_COMPARE compare, const void* key);
  // Number of elements (used).
  int32_t (*count)(const PSET* set);
  // Sorts the elements with the C run-time qsort; `compare` receives the elements themselves.
  void (*sort)(PSET* set, PSET_COMPARE compare);
};

// The pointer set's function table.
extern const PSET_FUNCS PSET_Funcs;
