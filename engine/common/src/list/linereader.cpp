// The line reader: a buffer of 64 bytes that grows by 64 whenever it is full.
#include "engine/common/src/list/linereader.h"

#include <cstdlib>

#include "engine/common/src/list/ensure.h"

namespace {

constexpr size_t kLineStep = 64;

}  // namespace

char* LINE_Read(std::FILE* stream) {
  if (!ENSURE(stream != nullptr) || std::feof(stream) || std::ferror(stream)) return nullptr;
  size_t capacity = kLineStep;
  auto* line = static_cast<char*>(std::malloc(capacity));
  if (!ENSURE(line != nullptr)) return nullptr;
  size_t length = 0;
  for (int c = std::fgetc(stream); c != EOF && c != '\n'; c = std::fgetc(stream)) {
    if (length + 1 == capacity) {  // keep one byte for the terminator
      auto* grown = static_cast<char*>(std::realloc(line, capacity + kLineStep));
      if (!grown) {
        std::free(line);
        ENSURE(grown != nullptr);
        return nullptr;
      }
      line = grown;
      capacity += kLineStep;
    }
    line[length++] = static_cast<char>(c);
  }
  if (length == 0 && std::ferror(stream)) {  // a failed read is no line
    std::free(line);
    return nullptr;
  }
  line[length] = '\0';
  return line;
}
