// Fuzz target: TCF texts of any content are read into tokens whose parts lie inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/extended/src/fcf_tcf.h"

namespace {

// True when [part, part + length) lies inside [begin, end).
bool Inside(const char* begin, const char* end, const char* part, uint32_t length) {
  return part >= begin && part <= end && length <= static_cast<size_t>(end - part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // A heap copy of exactly the input's size, so that any read past the text is caught.
  std::vector<char> text(data, data + size);
  const char* begin = text.data();
  const char* end = begin + size;
  for (int32_t capacity : {4, FCF_TEXT_TOKEN_CAPACITY}) {
    FCF_TOKENLIST* list = FCF_ReadTokens(begin, static_cast<uint32_t>(size), capacity);
    if (!list) continue;
    if (list->count > capacity) std::abort();
    for (int32_t i = 0; i < list->count; ++i) {
      const FCF_TOKEN& token = list->tokens[i];
      if (!Inside(begin, end, token.content, token.contentLength) || !Inside(begin, end, token.name, token.nameLength) ||
          !Inside(begin, end, token.value, token.valueLength)) {
        std::abort();
      }
    }
    FCF_FreeTokens(list);
  }
  return 0;
}
