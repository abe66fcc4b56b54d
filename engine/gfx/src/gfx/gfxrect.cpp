// Rectangle and circle operations.
#include "engine/gfx/src/gfx/gfxrect.h"

#include <algorithm>

namespace {

// Clamps a 32-bit intermediate into the int16_t range so that results beyond it saturate instead
// of wrapping. For example, 32767 + 10 gives 32767 and -40000 gives -32768.
int16_t Narrow(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

void GFXRECT_Set(GFXRECT* rect, int16_t x, int16_t y, int16_t width, int16_t height) { *rect = {x, y, width, height}; }

void GFXRECT_Move(GFXRECT* rect, int16_t x, int16_t y) {
  rect->x = x;
  rect->y = y;
}

void GFXRECT_Resize(GFXRECT* rect, int16_t width, int16_t height) {
  rect->width = width;
  rect->height = height;
}

void GFXRECT_Grow(GFXRECT* rect, int16_t dx, int16_t dy) {
  // The sums are taken in int and the size is floored at 0 before narrowing, so over-shrinking
  // leaves an empty rectangle. For example, width 10 with dx -8 gives 10 - 16 = -6, which becomes
  // 0, while x still moves right by 8.
  rect->x = Narrow(rect->x - dx);
  rect->y = Narrow(rect->y - dy);
  rect->width = Narrow(std::max(0, rect->width + 2 * dx));
  rect->height = Narrow(std::max(0, rect->height + 2 * dy));
}

void GFXRECT_Cut(GFXRECT* rect, const GFXRECT* limit) {
  GFXRECT out{};
  // Intersect always writes `out`, so with no overlap `rect` keeps the corner at the larger left
  // and top edges and gets size 0.
  GFXRECT_Intersect(rect, limit, &out, nullptr, nullptr, nullptr, nullptr);
  *rect = out;
}

void GFXRECT_Centre(GFXRECT* rect, const GFXRECT* outer) {
  // Integer division truncates toward zero. For example, outer width 100 and rect width 31 give an
  // offset of 69 / 2 = 34. A rect wider than `outer` gets a negative offset, for example -5 / 2 =
  // -2. The size is not changed.
  rect->x = Narrow(outer->x + (outer->width - rect->width) / 2);
  rect->y = Narrow(outer->y + (outer->height - rect->height) / 2);
}

int32_t GFXRECT_Overlap(const GFXRECT* a, const GFXRECT* b) {
  // The edge tests are strict, so a {0,0,10,10} and b {10,0,5,5} give 10 < 10, which is false, and
  // the answer is 0. The positive-size tests keep an empty rectangle from ever overlapping.
  return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height && b->y < a->y + a->height &&
                 a->width > 0 && a->height > 0 && b->width > 0 && b->height > 0
             ? 1
             : 0;
}

int32_t GFXRECT_Intersect(const GFXRECT* a, const GFXRECT* b, GFXRECT* out, int16_t* ax, int16_t* ay, int16_t* bx,
                          int16_t* by) {
  // The bounds are worked out before the overlap test so that the no-overlap path can still report
  // the corner.
  int32_t left = std::max<int32_t>(a->x, b->x);
  int32_t top = std::max<int32_t>(a->y, b->y);
  int32_t right = std::min<int32_t>(a->x + a->width, b->x + b->width);
  int32_t bottom = std::min<int32_t>(a->y + a->height, b->y + b->height);
  if (!GFXRECT_Overlap(a, b)) {
    *out = {Narrow(left), Narrow(top), 0, 0};
    return 0;
  }
  *out = {Narrow(left), Narrow(top), Narrow(right - left), Narrow(bottom - top)};
  if (ax) *ax = Narrow(left - a->x);
  if (ay) *ay = Narrow(top - a->y);
  if (bx) *bx = Narrow(left - b->x);
  if (by) *by = Narrow(top - b->y);
  return 1;
}

int32_t GFXRECT_Outside(const GFXRECT* outer, const GFXRECT* inner, GFXRECT parts[4]) {
  GFXRECT common{};
  if (!GFXRECT_Intersect(outer, inner, &common, nullptr, nullptr, nullptr, nullptr)) {
    if (outer->width <= 0 || outer->height <= 0) return 0;
    parts[0] = *outer;
    return 1;
  }
  int32_t count = 0;
  int32_t outerRight = outer->x + outer->width, outerBottom = outer->y + outer->height;
  int32_t commonRight = common.x + common.width, commonBottom = common.y + common.height;
  // The top and bottom bands span the full width of `outer`, and the side pieces cover only the
  // common rows, so no parts overlap. For example, outer {0,0,10,10} and inner {2,3,4,4} give
  // {0,0,10,3}, {0,7,10,3}, {0,3,2,4} and {6,3,4,4}, a count of 4.
  if (common.y > outer->y) parts[count++] = {outer->x, outer->y, outer->width, Narrow(common.y - outer->y)};
  if (commonBottom < outerBottom) {
    parts[count++] = {outer->x, Narrow(commonBottom), outer->width, Narrow(outerBottom - commonBottom)};
  }
  if (common.x > outer->x) parts[count++] = {outer->x, common.y, Narrow(common.x - outer->x), common.height};
  if (commonRight < outerRight) {
    parts[count++] = {Narrow(commonRight), common.y, Narrow(outerRight - commonRight), common.height};
  }
  return count;
}

int32_t GFXRECT_Contains(const GFXRECT* rect, int16_t x, int16_t y) {
  // Both edges are inclusive, so a width-10 rect at x 0 accepts x 0 through 10, which is 11
  // columns.
  return x >= rect->x && x <= rect->x + rect->width && y >= rect->y && y <= rect->y + rect->height ? 1 : 0;
}

int32_t GFXCIRCLE_Overlap(const GFXCIRCLE* a, const GFXCIRCLE* b) {
  // The arithmetic is 64-bit because a coordinate gap can reach 65535, whose square exceeds
  // int32_t. Touching circles count: radii 3 and 4 with centres 7 apart give 49 >= 49, so the
  // answer is 1.
  int64_t reach = static_cast<int64_t>(a->radius) + b->radius;
  int64_t dx = static_cast<int64_t>(b->x) - a->x, dy = static_cast<int64_t>(b->y) - a->y;
  return reach * reach >= dx * dx + dy * dy ? 1 : 0;
}
