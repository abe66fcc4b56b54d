// Fuzz target: bitmaps of a layer's surface set, of any content, are decoded within their length
// or refused with a reason; a decoded bitmap has the size it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/tileengine/src/bmp_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BMP_PICTURE picture;
  std::string error;
  if (!BMP_Decode(data, size, &picture, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (picture.width < 1 || picture.height < 1 || picture.width > BMP_MAX_SIDE || picture.height > BMP_MAX_SIDE ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
    std::abort();
  }
  return 0;
}
