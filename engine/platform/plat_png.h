// PNG files read and written through the host's PNG library: 8-bit RGB pictures and 8-bit palette
// pictures, with one optional text note (used by tools to carry values such as a reference point).
#pragma once
#include <cstddef>
#include <cstdint>

enum PLAT_PngKind : int32_t {
  PLAT_PNG_RGB = 1,      // 3 bytes per pixel, red, green, blue
  PLAT_PNG_PALETTE = 2,  // 1 byte per pixel, an index into `palette`
};

// A picture in memory. Pixels are tightly packed rows, top row first.
struct PLAT_PngImage {
  int32_t width;
  int32_t height;
  PLAT_PngKind kind;
  uint8_t* pixels;          // width * height * (3 or 1) bytes, owned (freed by PLAT_PngFree)
  uint8_t palette[256 * 3]; // red, green, blue per entry (palette pictures)
  int32_t paletteCount;     // 1..256 for palette pictures, else 0
  char note[256];           // text of the note chunk, empty when none
};

// Reads a PNG file. Grey, grey+alpha and RGBA pictures are turned into RGB; pixels whose alpha is
// below 128 become black (0, 0, 0). Palette pictures stay palette pictures (transparency entries
// are ignored). 0, or -1 with a reason in `error` (cut to `errorSize`) for a missing, damaged or
// over-large file (either side above 32767 pixels).
int PLAT_PngRead(const char* path, PLAT_PngImage* image, char* error, size_t errorSize);
// Writes `image` as a PNG file (the note, when not empty, as a text chunk with the key "note").
// 0, or -1 with a reason in `error`.
int PLAT_PngWrite(const char* path, const PLAT_PngImage* image, char* error, size_t errorSize);
// Allocates the pixel rows of an image of the given size and kind (zero-filled); 0 or -1.
int PLAT_PngAlloc(PLAT_PngImage* image, int32_t width, int32_t height, PLAT_PngKind kind);
// Frees the pixels of an image and empties it.
void PLAT_PngFree(PLAT_PngImage* image);
