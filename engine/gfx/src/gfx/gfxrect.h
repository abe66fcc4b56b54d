// GFXRECT: the rectangle of every graphics call (x, y, width, height, signed 16-bit each) with its
// operations, and GFXCIRCLE with its overlap test.
#pragma once
#include <cstdint>

struct GFXRECT {
  int16_t x, y, width, height;
};

struct GFXCIRCLE {
  int16_t x, y, radius;
};

// Sets all four values.
void GFXRECT_Set(GFXRECT* rect, int16_t x, int16_t y, int16_t width, int16_t height);
// Moves the rectangle's top-left corner to (x, y).
void GFXRECT_Move(GFXRECT* rect, int16_t x, int16_t y);
// Sets the size.
void GFXRECT_Resize(GFXRECT* rect, int16_t width, int16_t height);
// Grows the rectangle by dx on the left and right and by dy on the top and bottom (negative shrinks).
void GFXRECT_Grow(GFXRECT* rect, int16_t dx, int16_t dy);
// Cuts `rect` to the part inside `limit`; an empty result has width or height 0.
void GFXRECT_Cut(GFXRECT* rect, const GFXRECT* limit);
// Moves `rect` so that it is centred in `outer`.
void GFXRECT_Centre(GFXRECT* rect, const GFXRECT* outer);
// 1 when the two rectangles share at least one pixel (touching edges do not count), else 0.
int32_t GFXRECT_Overlap(const GFXRECT* a, const GFXRECT* b);
// The common part of `a` and `b` in `out`, and the offsets of its top-left corner inside `a` and
// inside `b` (any of the offset pointers may be null). 1 when they overlap, else 0 (`out` empty).
int32_t GFXRECT_Intersect(const GFXRECT* a, const GFXRECT* b, GFXRECT* out, int16_t* ax, int16_t* ay, int16_t* bx,
                          int16_t* by);
// The up to four parts of `outer` that lie outside `inner` (top band, bottom band, left and right
// pieces between them) into `parts`; returns how many.
int32_t GFXRECT_Outside(const GFXRECT* outer, const GFXRECT* inner, GFXRECT parts[4]);
// 1 when rect.x <= x <= rect.x + width and rect.y <= y <= rect.y + height (both edges inclusive).
int32_t GFXRECT_Contains(const GFXRECT* rect, int16_t x, int16_t y);
// 1 when the circles overlap: (r1 + r2)^2 >= (x2 - x1)^2 + (y2 - y1)^2, else 0.
int32_t GFXCIRCLE_Overlap(const GFXCIRCLE* a, const GFXCIRCLE* b);
