// Reading the tokens of a TCF text.
#include "engine/extended/src/fcf_tcf.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"

namespace {

// Four tag bytes follow each '#'; ReadTag and the content start both depend on this count.
constexpr uint32_t kTagBytes = 4;
// A '#' needs this many bytes from itself on to start a token: '#', the tag and one more.
constexpr uint32_t kMinTokenBytes = 1 + kTagBytes + 1;

void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Finds the part between `open` and the next `close` inside [begin, end); false when either is missing.
bool FindPart(const char* begin, const char* end, char open, char close, const char** part, uint32_t* length) {
  // The search stays inside [begin, end), so a sign beyond the token's end is never taken. *part
  // and *length are written only on success, which leaves the caller's defaults in place.
  const auto* start = static_cast<const char*>(std::memchr(begin, open, static_cast<size_t>(end - begin)));
  if (!start) return false;
  ++start;
  const auto* stop = static_cast<const char*>(std::memchr(start, close, static_cast<size_t>(end - start)));
  if (!stop) return false;
  *part = start;
  *length = static_cast<uint32_t>(stop - start);
  return true;
}

// The first tag byte goes into the top byte, so the tag "TEXT" compares equal to FCF_TAG_TEXT. The
// caller's kMinTokenBytes check guarantees that four bytes can be read.
uint32_t ReadTag(const char* at) {
  uint32_t tag = 0;
  for (uint32_t i = 0; i < kTagBytes; ++i) tag = (tag << 8) | static_cast<uint8_t>(at[i]);
  return tag;
}

}  // namespace

FCF_TOKENLIST* FCF_ReadTokens(const char* text, uint32_t length, int32_t capacity) {
  if ((!text && length > 0) || capacity < 0) return nullptr;
  auto* list = static_cast<FCF_TOKENLIST*>(BL_GETMEM(sizeof(FCF_TOKENLIST)));
  // A capacity of 0 still allocates one record, so the allocation is never empty. Such a list
  // accepts no token, so the first token found fails the read.
  auto* tokens = static_cast<FCF_TOKEN*>(BL_GETMEM(sizeof(FCF_TOKEN) * static_cast<size_t>(capacity > 0 ? capacity : 1)));
  if (!list || !tokens) {
    if (list) BL_DebugFreeMem(list);
    if (tokens) BL_DebugFreeMem(tokens);
    LogError("FCF_ReadTokens: No memory for token list.");
    return nullptr;
  }
  *list = FCF_TOKENLIST{0, capacity, tokens};
  const char* end = text + length;
  const char* rest = text;
  while (rest < end) {
    const auto* hash = static_cast<const char*>(std::memchr(rest, '#', static_cast<size_t>(end - rest)));
    // With fewer than 6 bytes from the '#', the tag and at least one content byte cannot both be
    // read, so a short trailing '#' is ignored.
    if (!hash || static_cast<uint32_t>(end - hash) < kMinTokenBytes) break;
    if (list->count == capacity) {
      LogError("FCF_ReadTokens: Too many tokens.");
      FCF_FreeTokens(list);
      return nullptr;
    }
    const char* content = hash + 1 + kTagBytes;
    const auto* next = static_cast<const char*>(std::memchr(content, '#', static_cast<size_t>(end - content)));
    const char* contentEnd = next ? next : end;
    FCF_TOKEN& token = list->tokens[list->count++];
    // hashOffset counts from rest, which after the first token is the previous token's end, that
    // is, this '#'. So only the first token can have a nonzero offset. Example: "ab#TEXTx#TEXTy"
    // gives offsets 2 and 0, with contents "x" and "y".
    token = FCF_TOKEN{content, static_cast<uint32_t>(hash - rest), static_cast<uint32_t>(contentEnd - content),
                      ReadTag(hash + 1), content, 0, content, 0};
    FindPart(content, contentEnd, '(', ')', &token.name, &token.nameLength);
    FindPart(content, contentEnd, '{', '}', &token.value, &token.valueLength);
    rest = contentEnd;
  }
  return list;
}

void FCF_FreeTokens(FCF_TOKENLIST* list) {
  if (!list) return;
  BL_DebugFreeMem(list->tokens);
  BL_DebugFreeMem(list);
}
