// Bitmap (BMP) files of a layer's pictures, decoded to 8-bit RGB with a bounded reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest bitmap width or height accepted (a surface side is 16-bit).
constexpr int32_t BMP_MAX_SIDE = 4096;

struct BMP_PICTURE {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // width x height pixels of red, green, blue, top row first
};

// Decodes the BMP file of `size` bytes. False with the reason in *error for data that is not a
// bitmap, a damaged bitmap, or one whose width or height is 0 or above BMP_MAX_SIDE; never reads
// past data + size.
bool BMP_Decode(const uint8_t* data, size_t size, BMP_PICTURE* picture, std::string* error);
