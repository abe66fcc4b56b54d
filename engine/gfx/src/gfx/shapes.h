// SHAPES: pixel primitives writing straight into locked pixel memory (start address of the top-left
// pixel, pitch in bytes). Nothing is clipped: callers keep coordinates inside the locked area.
// SHAPES8, SHAPES16 and SHAPES32 are the members for 1-, 2- and 4-byte pixels.
#pragma once
#include <cstdint>
#include <cstdlib>

template <typename Pixel>
struct SHAPES {
  // The pixel at (x, y).
  static Pixel* At(uint8_t* start, int32_t pitch, int16_t x, int16_t y) {
    return reinterpret_cast<Pixel*>(start + static_cast<intptr_t>(y) * pitch) + x;
  }
  // Writes one pixel.
  static void SetPixel(uint8_t* start, int32_t pitch, int16_t x, int16_t y, Pixel colour) {
    *At(start, pitch, x, y) = colour;
  }
  // Reads one pixel.
  static Pixel GetPixel(uint8_t* start, int32_t pitch, int16_t x, int16_t y) { return *At(start, pitch, x, y); }
  // Pixels (x + i, y) for i = 0 .. length - 1.
  static void HLine(uint8_t* start, int32_t pitch, int16_t x, int16_t y, int16_t length, Pixel colour) {
    Pixel* p = At(start, pitch, x, y);
    for (int32_t i = 0; i < length; ++i) p[i] = colour;
  }
  // Pixels (x, y + i) for i = 0 .. length - 1.
  static void VLine(uint8_t* start, int32_t pitch, int16_t x, int16_t y, int16_t length, Pixel colour) {
    for (int32_t i = 0; i < length; ++i) *At(start, pitch, x, static_cast<int16_t>(y + i)) = colour;
  }
  // Outline: top and bottom rows of `width`, left and right columns between them.
  static void Rect(uint8_t* start, int32_t pitch, int16_t x, int16_t y, int16_t width, int16_t height, Pixel colour) {
    HLine(start, pitch, x, y, width, colour);
    VLine(start, pitch, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(height - 2), colour);
    HLine(start, pitch, x, static_cast<int16_t>(y + height - 1), width, colour);
    VLine(start, pitch, static_cast<int16_t>(x + width - 1), static_cast<int16_t>(y + 1),
          static_cast<int16_t>(height - 2), colour);
  }
  // Filled rectangle: one row of `width` for each row y .. y + height - 1.
  static void FillRect(uint8_t* start, int32_t pitch, int16_t x, int16_t y, int16_t width, int16_t height,
                       Pixel colour) {
    for (int32_t row = 0; row < height; ++row) HLine(start, pitch, x, static_cast<int16_t>(y + row), width, colour);
  }
  // Two-colour frame: top row and left column in `upperLeft`; the bottom row (at y + height) and
  // the right column (at x + width), one pixel outside the rectangle, in `lowerRight`.
  static void Frame(uint8_t* start, int32_t pitch, int16_t x, int16_t y, int16_t width, int16_t height,
                    Pixel lowerRight, Pixel upperLeft) {
    HLine(start, pitch, x, y, width, upperLeft);
    VLine(start, pitch, x, y, height, upperLeft);
    HLine(start, pitch, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + height), static_cast<int16_t>(width - 1),
          lowerRight);
    VLine(start, pitch, static_cast<int16_t>(x + width), static_cast<int16_t>(y + 1), static_cast<int16_t>(height - 1),
          lowerRight);
  }
  // Straight line from (x1, y1) to (x2, y2), both ends included.
  static void Line(uint8_t* start, int32_t pitch, int16_t x1, int16_t y1, int16_t x2, int16_t y2, Pixel colour) {
    int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1), error = dx - dy;
    int32_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int32_t x = x1, y = y1;
    SetPixel(start, pitch, x1, y1, colour);
    while (x != x2 || y != y2) {
      if (error >= 0) {
        error -= dy;
        x += stepX;
      }
      if (error < 0) y += stepY;
      SetPixel(start, pitch, static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
      if (error < 0) error += dx;
    }
  }
};

using SHAPES8 = SHAPES<uint8_t>;
using SHAPES16 = SHAPES<uint16_t>;
using SHAPES32 = SHAPES<uint32_t>;
