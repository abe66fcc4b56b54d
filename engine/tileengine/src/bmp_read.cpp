// BMP decoding through stb_image (bitmaps only, from memory).
#include "engine/tileengine/src/bmp_read.h"

#include <climits>
#include <cstring>

#include "engine/common/src/pack/le32.h"

#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_THREAD_LOCALS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// For uncompressed bitmaps (and bit-field masks), true when the rows the header promises lie inside
// the file; the decoder would otherwise fill a cut file with black. Other compressions are checked
// by the decoder as it reads.
bool RowsInside(const uint8_t* data, size_t size) {
  constexpr size_t kInfoEnd = 54;  // file header and the classic information header
  if (size < kInfoEnd) return false;
  const uint32_t offset = LE32_Get(data + 10);
  const auto width = static_cast<int64_t>(static_cast<int32_t>(LE32_Get(data + 18)));
  auto height = static_cast<int64_t>(static_cast<int32_t>(LE32_Get(data + 22)));
  const uint32_t bits = data[28] | (data[29] << 8);
  const uint32_t compression = LE32_Get(data + 30);
  if (compression != 0 && compression != 3) return offset <= size;
  if (height < 0) height = -height;
  const int64_t stride = (width * bits + 31) / 32 * 4;
  return width > 0 && offset <= size && stride >= 0 && static_cast<int64_t>(offset) + stride * height <= static_cast<int64_t>(size);
}

}  // namespace

bool BMP_Decode(const uint8_t* data, size_t size, BMP_PICTURE* picture, std::string* error) {
  if (size < 2 || data[0] != 'B' || data[1] != 'M' || size > INT_MAX) {
    *error = "not a BMP file";
    return false;
  }
  if (!RowsInside(data, size)) {
    *error = "damaged BMP file (its pixels run past its end)";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    *error = std::string("damaged BMP file (") + stbi_failure_reason() + ")";
    return false;
  }
  if (width <= 0 || height <= 0 || width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) {
    *error = "BMP size " + std::to_string(width) + " x " + std::to_string(height) + " outside 1.." +
             std::to_string(BMP_MAX_SIDE);
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 3);
  if (!pixels) {
    *error = std::string("damaged BMP file (") + stbi_failure_reason() + ")";
    return false;
  }
  picture->width = width;
  picture->height = height;
  picture->rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}
