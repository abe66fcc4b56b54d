// Reading and writing the surface set file.
#include "engine/tileengine/src/surfaceset_file.h"

#include "engine/common/src/pack/le32.h"

// Parses into a local list and moves it out only at the end, so a failure leaves *names as it was.
// Bytes after the count-th name are ignored; e.g. 02 00 00 00 'a' 00 'b' 'c' 00 gives {"a", "bc"}.
bool SURFACESET_Parse(const uint8_t* data, size_t size, std::vector<std::string>* names) {
  if (size < 4) return false;
  const auto count = static_cast<int32_t>(LE32_Get(data));
  if (count < 0) return false;
  std::vector<std::string> read;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    // A name with no zero before the data ends is rejected, and so is a zero right at the name's
    // start (an empty name).
    if (end >= size || end == at) return false;
    read.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
    at = end + 1;
  }
  *names = std::move(read);
  return true;
}

std::vector<uint8_t> SURFACESET_Format(const std::vector<std::string>& names) {
  std::vector<uint8_t> bytes(4, 0);
  LE32_Put(bytes.data(), static_cast<uint32_t>(names.size()));
  for (const std::string& name : names) {
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
  }
  return bytes;
}
