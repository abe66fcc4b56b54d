// Whole-set helpers over PSET: merging without duplicates and splitting a text into pieces.
#pragma once
#include <cstdint>

#include "engine/common/src/list/pset.h"

// Adds each element of `source` to `target` unless find(target, predicate, element) already finds a
// match. Returns the number of elements added, or -1 when an addition failed (those before it stay).
int32_t PSET_Merge(PSET* target, const PSET* source, PSET_PREDICATE predicate);
// Cuts `text` at every `delimiter` (runs count as one, empty pieces are dropped) and returns a new
// set of C run-time allocated copies of the pieces (release with PSET_Funcs.free(set, free)); null
// when allocation fails or text is null.
PSET* PSET_Split(const char* text, char delimiter);
