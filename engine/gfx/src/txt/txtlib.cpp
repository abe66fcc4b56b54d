// Text libraries from TCF text containers.
#include "engine/gfx/src/txt/txtlib.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_tcf.h"

namespace {

bool Matches(const FCF_TOKEN& token, int32_t type) {
  // The type is compared to the tag as unsigned, so FCF_EVERY_TYPE (-1) is checked first and
  // matches any tag.
  return type == FCF_EVERY_TYPE || token.tag == static_cast<uint32_t>(type);
}

void ErrorWithPath(const char* format, const char* path) {
  char line[512];
  // The format takes the path once; a line longer than 511 characters is cut.
  std::snprintf(line, sizeof line, format, path);
  LOG_Write(nullptr, LOG_ERROR, line);
}

}  // namespace

int16_t FCFLIB_TXT::LoadTexts(const char* path) {
  return FCF_LoadTextContainer(path, static_cast<int32_t>(FCF_TAG_TEXT), FCF_TEXT_BUILD);
}

void FCFLIB_TXT::Dump() const {
  char line[32];
  for (int32_t i = 0; i < Size(); ++i) {
    std::snprintf(line, sizeof line, "+++ID: %ld\n", static_cast<long>(i));
    LOG_Write(nullptr, LOG_ERROR, line);
    LOG_Write(nullptr, LOG_ERROR, GetText(i));
  }
}

int16_t FCFLIB_TXT::FCF_LoadTextContainer(const char* path, int32_t type, uint32_t buildFlags) {
  // Clearing first leaves the library empty when the file cannot be read.
  Clear();
  int32_t size = 0;
  char* data = static_cast<char*>(FILE_Load(path, nullptr, 0, &size));
  if (!data) return -1;
  FCF_TOKENLIST* tokens = FCF_ReadTokens(data, static_cast<uint32_t>(size), FCF_TEXT_TOKEN_CAPACITY);
  int16_t result = -1;
  if (!tokens) {
    ErrorWithPath("FCF_LoadTextContainer: File <%s>, cannot create token list.", path);
  } else if (FCF_BuildTCFLibrary(tokens, type, buildFlags) != 0) {
    ErrorWithPath("FCF_LoadTextContainer: File <%s>, cannot build library.", path);
  } else {
    result = 0;
  }
  // The token list and the file data are released on every path after the load. The library keeps
  // its own copies of the texts.
  FCF_FreeTokens(tokens);
  BL_DebugFreeMem(data);
  return result;
}

int16_t FCFLIB_TXT::FCF_BuildTCFLibrary(const FCF_TOKENLIST* tokens, int32_t type, uint32_t buildFlags) {
  // Entries are built from scratch, so a refused or failed build leaves the library empty.
  Clear();
  if (!tokens || !(buildFlags & FCF_TEXT_BUILD)) return -1;
  int32_t count = 0;
  uint32_t bytes = 0;
  // The first pass sizes the one buffer: values of lengths 3 and 5 give count 2 and 3 + 1 + 5 + 1
  // = 8 bytes.
  for (int32_t i = 0; i < tokens->count; ++i) {
    if (!Matches(tokens->tokens[i], type)) continue;
    ++count;
    bytes += tokens->tokens[i].valueLength + 1;
  }
  char* buffer = nullptr;
  // With no matching records, no buffer is taken and the library is made with 0 entries.
  if (bytes > 0) {
    buffer = static_cast<char*>(BL_GETMEM(bytes));
    if (!buffer) return -1;
  }
  if (Init(count, FCFLIB_LOAD_RAW, buffer, bytes) != 0) {
    // Init failed, so the buffer is freed here; on success it is passed to the library.
    if (buffer) BL_DebugFreeMem(buffer);
    return -1;
  }
  char* at = buffer;
  int32_t entry = 0;
  for (int32_t i = 0; i < tokens->count; ++i) {
    const FCF_TOKEN& token = tokens->tokens[i];
    if (!Matches(token, type)) continue;
    // The second pass visits the same matching tokens in the same order, so entry n is the n-th
    // match and the copies exactly fill `bytes`.
    std::memcpy(at, token.value, token.valueLength);
    at[token.valueLength] = '\0';
    Put(entry++, at);
    at += token.valueLength + 1;
  }
  return 0;
}
