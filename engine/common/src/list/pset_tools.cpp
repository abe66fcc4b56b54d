// Merging and splitting over PSET.
#include "engine/common/src/list/pset_tools.h"

#include <cstdlib>
#include <cstring>

#include "engine/common/src/list/ensure.h"

namespace {

// Has the PSET_FREEFN shape, so the split pieces can be released through PSET_Funcs.free.
void FreeText(void* text) {
  std::free(text);
}

// A C run-time allocated copy of text[0..length).
char* CopyPiece(const char* text, size_t length) {
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (!ENSURE(copy != nullptr)) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

int32_t PSET_Merge(PSET* target, const PSET* source, PSET_PREDICATE predicate) {
  if (!ENSURE(target != nullptr) || !ENSURE(source != nullptr) || !ENSURE(predicate != nullptr)) return -1;
  int32_t added = 0;
  for (uint32_t i = 0; i < source->used; ++i) {
    void* element = source->items[i];
    // The source element goes in as the predicate's user argument, so the predicate is called as
    // predicate(targetElement, sourceElement).
    if (PSET_Funcs.find(target, predicate, element) >= 0) continue;
    if (!PSET_Funcs.add(target, element)) return -1;
    ++added;
  }
  return added;
}

PSET* PSET_Split(const char* text, char delimiter) {
  if (!ENSURE(text != nullptr)) return nullptr;
  PSET* pieces = PSET_Funcs.create();
  if (!pieces) return nullptr;
  const char* cursor = text;
  // Delimiters are stepped over one at a time, so "a,,b" with ',' yields "a" and "b". A '\0'
  // delimiter never matches, and the whole text becomes one piece.
  while (*cursor) {
    if (*cursor == delimiter) {
      ++cursor;
      continue;
    }
    size_t length = 0;
    while (cursor[length] && cursor[length] != delimiter) ++length;
    char* piece = CopyPiece(cursor, length);
    // On failure the piece not yet added and every piece so far are freed, so the caller gets null
    // and has nothing to release.
    if (!piece || !PSET_Funcs.add(pieces, piece)) {
      std::free(piece);
      PSET_Funcs.free(pieces, FreeText);
      return nullptr;
    }
    cursor += length;
  }
  return pieces;
}
