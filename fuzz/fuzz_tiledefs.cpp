// Fuzz target: definitions files of any content are read within their length; every entry's key and
// value are parts of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/tileengine/src/tiledefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  for (const TILEDEFS_ENTRY& entry : TILEDEFS_Parse(text, size)) {
    const std::string whole(text, size);
    if (whole.find(entry.key) == std::string::npos || whole.find(entry.value) == std::string::npos) std::abort();
  }
  return 0;
}
