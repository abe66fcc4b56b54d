// Platform surfaces: keyed copies with clipping against hand-computed pixels, fills, locks, lost.
#include <gtest/gtest.h>

#include "engine/platform/plat_surface.h"
#include "tests/gfx/gfx_support.h"

namespace {

using Rows = std::vector<std::vector<uint16_t>>;

// Owns one target and one source surface for a test, sized as target width and height, then source
// width and height. It destroys both when it goes out of scope, so an ASSERT that returns early
// still frees them.
struct Surfaces {
  Surfaces(int32_t w1, int32_t h1, int32_t w2, int32_t h2)
      : target(PLAT_SurfaceCreate(w1, h1)), source(PLAT_SurfaceCreate(w2, h2)) {}
  ~Surfaces() {
    PLAT_SurfaceDestroy(target);
    PLAT_SurfaceDestroy(source);
  }
  PLAT_Surface* target;
  PLAT_Surface* source;
};

// A 3 x 3 sprite with a black (transparent) centre and corner.
const Rows kSprite = {{1, 2, 0}, {3, 0, 4}, {5, 6, 7}};

TEST(Surface, RowsArePitchApartAndStartBlack) {
  PLAT_Surface* surface = PLAT_SurfaceCreate(5, 3);
  ASSERT_NE(surface, nullptr);
  // Pitch is counted in bytes: five 16-bit pixels need at least 10. The next check also wants a
  // multiple of 16, so the smallest pitch that passes is 16.
  EXPECT_GE(surface->pitch, 10);
  EXPECT_EQ(surface->pitch % 16, 0);
  EXPECT_EQ(RowsOf(surface), Rows(3, std::vector<uint16_t>(5, 0)));
  PLAT_SurfaceDestroy(surface);
  // Both a zero width and an over-large width give null instead of a surface.
  EXPECT_EQ(PLAT_SurfaceCreate(0, 5), nullptr);
  EXPECT_EQ(PLAT_SurfaceCreate(40000, 5), nullptr);
}

TEST(Surface, KeyedCopyClippedAtTheTopLeft) {
  Surfaces s(4, 4, 3, 3);
  FillRows(s.target, Rows(4, std::vector<uint16_t>(4, 9)));
  FillRows(s.source, kSprite);
  // Key 0 makes black source pixels transparent, but only when the blit is given PLAT_BLIT_SRCKEY.
  // OpaqueCopyWritesBlackToo sets the same key and still gets the black pixels written.
  PLAT_SurfaceSetColourKey(s.source, 0);
  EXPECT_EQ(PLAT_SurfaceBlit(s.target, -1, -1, s.source, nullptr, PLAT_BLIT_SRCKEY), PLAT_SURF_OK);
  // Source pixels (1..2, 1..2) land at (0..1, 0..1); the black centre keeps the 9 below it.
  EXPECT_EQ(RowsOf(s.target), (Rows{{9, 4, 9, 9}, {6, 7, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}}));
}

TEST(Surface, KeyedCopyOfAPartClippedAtTheBottomRight) {
  Surfaces s(4, 4, 3, 3);
  FillRows(s.target, Rows(4, std::vector<uint16_t>(4, 9)));
  FillRows(s.source, kSprite);
  PLAT_SurfaceSetColourKey(s.source, 0);
  // The rectangle is x, y, width, height (the fill test below clips it that way), so this is the
  // sprite's top two rows.
  PLAT_SurfRect part{0, 0, 3, 2};
  // At (2, 3) only the part's first row fits, landing on target row 3. Only its first two columns
  // fit, landing on target columns 2 and 3, so 1 and 2 are written and the rest is clipped away.
  EXPECT_EQ(PLAT_SurfaceBlit(s.target, 2, 3, s.source, &part, PLAT_BLIT_SRCKEY), PLAT_SURF_OK);
  EXPECT_EQ(RowsOf(s.target), (Rows{{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 1, 2}}));
}

TEST(Surface, OpaqueCopyWritesBlackToo) {
  Surfaces s(3, 3, 3, 3);
  FillRows(s.target, Rows(3, std::vector<uint16_t>(3, 9)));
  FillRows(s.source, kSprite);
  PLAT_SurfaceSetColourKey(s.source, 0);
  EXPECT_EQ(PLAT_SurfaceBlit(s.target, 0, 0, s.source, nullptr, 0), PLAT_SURF_OK);
  EXPECT_EQ(RowsOf(s.target), kSprite);
}

TEST(Surface, CopyOutsideTheTargetSucceedsAndWritesNothing) {
  Surfaces s(3, 3, 3, 3);
  FillRows(s.source, kSprite);
  // Each place puts the sprite just past one edge, or far away. None of them is an error, and the
  // freshly created target stays black.
  const int32_t places[][2] = {{3, 0}, {0, 3}, {-3, 0}, {0, -3}, {100, 100}};
  for (const auto& at : places) {
    EXPECT_EQ(PLAT_SurfaceBlit(s.target, at[0], at[1], s.source, nullptr, 0), PLAT_SURF_OK);
  }
  EXPECT_EQ(RowsOf(s.target), Rows(3, std::vector<uint16_t>(3, 0)));
}

TEST(Surface, OverlappingCopiesWithinOneSurface) {
  PLAT_Surface* surface = PLAT_SurfaceCreate(4, 4);
  FillRows(surface, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  PLAT_SurfRect part{0, 0, 3, 3};
  // Source and target overlap, so the result must match a copy taken from the unchanged pixels. A
  // plain row-by-row forward copy would read the already written 1 at (1, 1) and put it at (2, 2)
  // instead of 6.
  EXPECT_EQ(PLAT_SurfaceBlit(surface, 1, 1, surface, &part, 0), PLAT_SURF_OK);
  EXPECT_EQ(RowsOf(surface), (Rows{{1, 2, 3, 4}, {5, 1, 2, 3}, {9, 5, 6, 7}, {13, 9, 10, 11}}));
  PLAT_SurfaceSetColourKey(surface, 0);
  FillRows(surface, {{1, 0, 3, 4}});
  PLAT_SurfRect row{0, 0, 3, 1};
  // Row 0 is {1, 0, 3, 4}. Shifting its first three pixels right by one gives column 1 = 1 and
  // column 3 = 3, while column 2 keeps its 3 because the source pixel there is the keyed 0. A
  // forward copy reading its own output would give {1, 1, 1, 1}.
  EXPECT_EQ(PLAT_SurfaceBlit(surface, 1, 0, surface, &row, PLAT_BLIT_SRCKEY), PLAT_SURF_OK);
  EXPECT_EQ(RowsOf(surface)[0], (std::vector<uint16_t>{1, 1, 3, 3}));
  PLAT_SurfaceDestroy(surface);
}

TEST(Surface, FillIsCutToTheSurface) {
  PLAT_Surface* surface = PLAT_SurfaceCreate(3, 3);
  // Columns -1..1 and rows 1..5 are cut to columns 0..1 and rows 1..2.
  PLAT_SurfRect area{-1, 1, 3, 5};
  EXPECT_EQ(PLAT_SurfaceFill(surface, &area, 7), PLAT_SURF_OK);
  EXPECT_EQ(RowsOf(surface), (Rows{{0, 0, 0}, {7, 7, 0}, {7, 7, 0}}));
  // A negative width is refused as an error rather than treated as an empty area.
  PLAT_SurfRect bad{0, 0, -1, 2};
  EXPECT_EQ(PLAT_SurfaceFill(surface, &bad, 7), PLAT_SURF_ERR_RECT);
  PLAT_SurfaceDestroy(surface);
}

TEST(Surface, LockedOrLostSurfacesRefuseCopiesUntilReleased) {
  Surfaces s(2, 2, 2, 2);
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  // Lock hands out the surface's own pixel pointer and pitch. A second lock, a blit from the
  // locked source and a second unlock are each refused with their own code.
  ASSERT_EQ(PLAT_SurfaceLock(s.source, &pixels, &pitch), PLAT_SURF_OK);
  EXPECT_EQ(pixels, s.source->pixels);
  EXPECT_EQ(pitch, s.source->pitch);
  EXPECT_EQ(PLAT_SurfaceLock(s.source, &pixels, &pitch), PLAT_SURF_ERR_BUSY);
  EXPECT_EQ(PLAT_SurfaceBlit(s.target, 0, 0, s.source, nullptr, 0), PLAT_SURF_ERR_BUSY);
  EXPECT_EQ(PLAT_SurfaceUnlock(s.source), PLAT_SURF_OK);
  EXPECT_EQ(PLAT_SurfaceUnlock(s.source), PLAT_SURF_ERR_NOTLOCKED);

  // A lost target refuses both fill and blit with ERR_LOST until PLAT_SurfaceRestore succeeds.
  // Fill accepts a null rectangle.
  PLAT_SurfaceMarkLost(s.target);
  EXPECT_EQ(PLAT_SurfaceIsLost(s.target), 1);
  EXPECT_EQ(PLAT_SurfaceFill(s.target, nullptr, 1), PLAT_SURF_ERR_LOST);
  EXPECT_EQ(PLAT_SurfaceBlit(s.target, 0, 0, s.source, nullptr, 0), PLAT_SURF_ERR_LOST);
  EXPECT_EQ(PLAT_SurfaceRestore(s.target), PLAT_SURF_OK);
  EXPECT_EQ(PLAT_SurfaceFill(s.target, nullptr, 1), PLAT_SURF_OK);
}

}  // namespace
