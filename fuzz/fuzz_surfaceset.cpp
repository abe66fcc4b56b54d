// Fuzz target: surface set files of any content are read within their length (names never empty,
// never past the end) and written back to the same names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/tileengine/src/surfaceset_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  if (!SURFACESET_Parse(data, size, &names)) return 0;
  size_t bytes = 4;
  for (const std::string& name : names) {
    if (name.empty()) std::abort();
    bytes += name.size() + 1;
  }
  if (bytes > size) std::abort();
  const std::vector<uint8_t> written = SURFACESET_Format(names);
  std::vector<std::string> again;
  if (!SURFACESET_Parse(written.data(), written.size(), &again) || again != names) std::abort();
  return 0;
}
