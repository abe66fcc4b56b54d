// Graphic objects: blocks, part copies with clipping, conversions, effects and 8-bit objects.
#include <gtest/gtest.h>

#include "engine/base/src/mem.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/obj/gfxobj8.h"
#include "engine/gfx/src/obj/grob.h"
#include "tests/gfx/gfx_support.h"
#include "tests/support/grob_blocks.h"

namespace {

using Rows = std::vector<std::vector<uint16_t>>;

// An object made from pixel rows, cleared at the end.
struct Obj {
  // Builds the object through the same entry path the library uses: a 16-bit block with reference
  // point (1, 1) at the given position. A constructor cannot return early, so failures are
  // EXPECTs.
  explicit Obj(const Rows& rows, int16_t x = 0, int16_t y = 0) {
    std::vector<uint8_t> block = Block16(rows, x, y, 1, 1);
    EXPECT_EQ(GFXOBJ16_CreateFromEntry(&obj, block.data(), static_cast<uint32_t>(block.size()), 0), 0);
  }
  // A width x height target filled with one value, for later draws to change.
  Obj(int16_t width, int16_t height, uint16_t value) {
    EXPECT_EQ(GFXOBJ16_Create(&obj, 0, 0, width, height, 0), 0);
    GFXOBJ16_FillAll(&obj, value);
  }
  // Clear releases the surface the object owns.
  ~Obj() { GFXOBJ16_Clear(&obj); }
  Rows rows() const { return RowsOf(obj.surface); }
  GFXOBJ16 obj;
};

// Zeros at (2, 0) and (1, 1) let the draw tests show which flags skip them as transparent and
// which copy them.
const Rows kSprite = {{1, 2, 0}, {3, 0, 4}, {5, 6, 7}};

// GROB_Alloc(5, 3, 1) rounds the width up to 6 for one byte per pixel, giving pitch 6, a size of
// header + 18 bytes and a reference point field of 12. With 2 bytes per pixel the width stays 5
// and the pitch is 10.
TEST(Grob, AllocatedBlocksFollowTheLayout) {
  uint32_t size = 0;
  uint8_t* block = GROB_Alloc(5, 3, 1, &size);
  ASSERT_NE(block, nullptr);
  GROB_HEADER header{};
  ASSERT_EQ(GROB_Read(block, size, &header, nullptr), -1);  // no palette yet: not a usable 8-bit block
  EXPECT_EQ(size, GROB_HEADER_SIZE + 6u * 3u);
  // Header fields are little-endian 16-bit words.
  EXPECT_EQ(block[16] | block[17] << 8, 6);  // odd width rounded up
  EXPECT_EQ(block[20] | block[21] << 8, 6);  // pitch
  EXPECT_EQ(block[30] | block[31] << 8, 12);  // reference point 2 x width
  BL_DebugFreeMem(block);

  block = GROB_Alloc(5, 3, 2, &size);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(GROB_Read(block, size, &header, nullptr), 0);
  EXPECT_EQ(header.width, 5);
  EXPECT_EQ(header.pitch, 10);
  EXPECT_EQ(header.pixelOffset, GROB_HEADER_SIZE);
  BL_DebugFreeMem(block);
}

// Each case changes one byte of a good block. GROB_Read must then fail and set a reason.
TEST(Grob, DamagedHeadersAreRefused) {
  std::vector<uint8_t> good = Block16(kSprite, 0, 0, 1, 1);
  struct Damage {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  const Damage damages[] = {
      {"format byte", 4, 3},  {"bytes per pixel", 5, 3}, {"width 0", 16, 0},   {"height negative", 19, 0x80},
      {"pitch too small", 20, 2}, {"rows past the end", 18, 9}, {"pixel offset inside the header", 0, 8},
  };
  GROB_HEADER header{};
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = good;
    bad[d.offset] = d.value;
    const char* reason = nullptr;
    EXPECT_EQ(GROB_Read(bad.data(), static_cast<uint32_t>(bad.size()), &header, &reason), -1) << d.what;
    EXPECT_NE(reason, nullptr) << d.what;
  }
  // Truncated buffers are refused, including one exactly one byte short. Only the full size is
  // accepted.
  EXPECT_EQ(GROB_Read(good.data(), 35, &header, nullptr), -1);
  EXPECT_EQ(GROB_Read(good.data(), static_cast<uint32_t>(good.size()) - 1, &header, nullptr), -1);
  EXPECT_EQ(GROB_Read(good.data(), static_cast<uint32_t>(good.size()), &header, nullptr), 0);
}

TEST(GfxObj16, EntryGivesPositionReferencePointAndPixels) {
  std::vector<uint8_t> block = Block16(kSprite, 10, 20, 2, 1);
  GFXOBJ16 obj{};
  ASSERT_EQ(GFXOBJ16_CreateFromEntry(&obj, block.data(), static_cast<uint32_t>(block.size()), 0), 0);
  EXPECT_EQ(obj.x, 10);
  EXPECT_EQ(obj.y, 20);
  EXPECT_EQ(obj.refX, 2);
  EXPECT_EQ(obj.refY, 1);
  // An object made from an entry owns its surface. Clear releases it and resets flags to
  // GFXOBJ16_EMPTY.
  EXPECT_EQ(obj.flags & GFXOBJ16_OWNS_SURFACE, GFXOBJ16_OWNS_SURFACE);
  EXPECT_EQ(RowsOf(obj.surface), kSprite);
  GFXOBJ16_Clear(&obj);
  EXPECT_EQ(obj.surface, nullptr);
  EXPECT_EQ(obj.flags, GFXOBJ16_EMPTY);
}

TEST(GfxObj16, PartCopyCutToTheClipRectangle) {
  Obj sprite(kSprite);
  Obj target(5, 5, 9);
  GFXRECT clip{2, 2, 2, 2};
  // The whole sprite (width and height 0) at (1, 1): only (2..3, 2..3) is inside the clip.
  EXPECT_EQ(GFXOBJ16_DrawPart(&sprite.obj, 0, 0, 0, 0, 1, 1, &clip, &target.obj, GFXOBJ16_TRANSPARENT), 0);
  EXPECT_EQ(target.rows(), (Rows{{9, 9, 9, 9, 9}, {9, 9, 9, 9, 9}, {9, 9, 9, 4, 9}, {9, 9, 6, 7, 9}, {9, 9, 9, 9, 9}}));
}

TEST(GfxObj16, PartCopyOutsideTheClipDrawsNothingAndSucceeds) {
  Obj sprite(kSprite);
  Obj target(5, 5, 9);
  GFXRECT clip{0, 0, 2, 2};
  // At (2, 2) the sprite spans 2..4, and the clip spans only 0..1, so nothing overlaps. That is
  // still a success, not an error.
  EXPECT_EQ(GFXOBJ16_DrawPart(&sprite.obj, 0, 0, 0, 0, 2, 2, &clip, &target.obj, 0), 0);
  EXPECT_EQ(target.rows(), Rows(5, std::vector<uint16_t>(5, 9)));
  // Touching the clip's edge is not an overlap either.
  EXPECT_EQ(GFXOBJ16_DrawPart(&sprite.obj, 0, 0, 0, 0, -3, 0, &clip, &target.obj, 0), 0);
  EXPECT_EQ(target.rows(), Rows(5, std::vector<uint16_t>(5, 9)));
}

TEST(GfxObj16, PartCopyWithoutClippingTakesTheSourcePart) {
  Obj sprite(kSprite);
  Obj target(3, 3, 9);
  GFXRECT clip{0, 0, 1, 1};
  // NO_CLIP ignores the clip. The source part from (1, 1), 2 x 2, holds {0, 4}, {6, 7}. Without
  // TRANSPARENT its 0 is copied to (0, 1).
  EXPECT_EQ(GFXOBJ16_DrawPart(&sprite.obj, 1, 1, 2, 2, 0, 1, &clip, &target.obj, GFXOBJ16_NO_CLIP), 0);
  EXPECT_EQ(target.rows(), (Rows{{9, 9, 9}, {0, 4, 9}, {6, 7, 9}}));
}

TEST(GfxObj16, DrawAtOwnPositionOrAtTheOrigin) {
  Obj sprite(kSprite, 2, 1);
  Obj target(4, 4, 9);
  // Draw uses the object's own position (2, 1). Columns past 3 fall off the 4 x 4 target, and the
  // transparent 0 leaves 9 at (3, 2).
  EXPECT_EQ(GFXOBJ16_Draw(&sprite.obj, &target.obj, GFXOBJ16_TRANSPARENT), 0);
  EXPECT_EQ(target.rows(), (Rows{{9, 9, 9, 9}, {9, 9, 1, 2}, {9, 9, 3, 9}, {9, 9, 5, 6}}));
  GFXOBJ16_FillAll(&target.obj, 9);
  // AT_ORIGIN draws at (0, 0) instead. Without TRANSPARENT the zeros are written.
  EXPECT_EQ(GFXOBJ16_Draw(&sprite.obj, &target.obj, GFXOBJ16_AT_ORIGIN), 0);
  EXPECT_EQ(target.rows(), (Rows{{1, 2, 0, 9}, {3, 0, 4, 9}, {5, 6, 7, 9}, {9, 9, 9, 9}}));
}

TEST(GfxObj16, ConvertsTo555AndReplacesColours) {
  Obj obj(Rows{{0x0020, 0x07E0}, {0xF800, 0x0000}});
  EXPECT_EQ(GFXOBJ16_To555(&obj.obj), 0);
  EXPECT_EQ(obj.rows(), (Rows{{0x0020, 0x03E0}, {0x7C00, 0x0000}}));
  // Replacing matches the converted 555 value, not the original 565 one.
  EXPECT_EQ(GFXOBJ16_ReplaceColour(&obj.obj, 0x03E0, 0x1234), 0);
  EXPECT_EQ(obj.rows(), (Rows{{0x0020, 0x1234}, {0x7C00, 0x0000}}));
}

TEST(GfxObj16, EffectCopiesSkipBlackAndComputeEachPixel) {
  Obj source(Rows{{0xF81F, 0x0000, 0x8410}});  // magenta, transparent, mid grey (16, 32, 16)
  Obj target(3, 1, 0x0001);
  // Zero source pixels are skipped, so the target's 0x0001 stays. Tint keeps only red: 0xF81F
  // becomes 0xF800 and 0x8410 becomes 0x8000.
  ASSERT_EQ(GFXOBJ16_DrawTint(&source.obj, 0, 0, 0, 0, 0, 0, nullptr, &target.obj, 0), 0);
  EXPECT_EQ(target.rows(), (Rows{{0xF800, 0x0001, 0x8000}}));
  ASSERT_EQ(GFXOBJ16_DrawBright(&source.obj, 0, 0, 0, 0, 0, 0, nullptr, &target.obj, 0), 0);
  // Doubling clamps each channel: (31,0,31) stays; (16,32,16) -> (31, 63, 31).
  EXPECT_EQ(target.rows(), (Rows{{0xF81F, 0x0001, 0xFFFF}}));
  ASSERT_EQ(GFXOBJ16_DrawGrey(&source.obj, 0, 0, 0, 0, 0, 0, nullptr, &target.obj, 0), 0);
  // Magenta: (248 + 0 + 248) / 3 = 165 -> (20, 41, 20); grey (128, 128, 128) -> (16, 32, 16).
  EXPECT_EQ(target.rows(), (Rows{{static_cast<uint16_t>(20 << 11 | 41 << 5 | 20), 0x0001, 0x8410}}));
}

TEST(GfxObj16, SilhouetteWithAndWithoutBackground) {
  Obj source(Rows{{5, 0}});
  Obj target(3, 1, 9);
  source.obj.x = 1;
  // Every non-zero source pixel becomes the ink. With background 0 the zero pixel at target (2, 0)
  // stays 9. A non-zero background is written there instead.
  ASSERT_EQ(GFXOBJ16_DrawSilhouette(&source.obj, &target.obj, 0x1111, 0), 0);
  EXPECT_EQ(target.rows(), (Rows{{9, 0x1111, 9}}));
  ASSERT_EQ(GFXOBJ16_DrawSilhouette(&source.obj, &target.obj, 0x2222, 0x3333), 0);
  EXPECT_EQ(target.rows(), (Rows{{9, 0x2222, 0x3333}}));
}

TEST(GfxObj16, SilhouetteIsClippedAtEveryEdgeOfTheTarget) {
  struct Case {
    int16_t x, y;
    Rows expected;
  };
  const Case cases[] = {
      {-1, -1, Rows{{7, 0, 0}, {0, 0, 0}, {0, 0, 0}}},  // only the lower right pixel lands
      {2, 2, Rows{{0, 0, 0}, {0, 0, 0}, {0, 0, 7}}},    // only the upper left pixel lands
      {1, -1, Rows{{0, 7, 7}, {0, 0, 0}, {0, 0, 0}}},   // the lower row lands
      {1, 2, Rows{{0, 0, 0}, {0, 0, 0}, {0, 7, 8}}},    // the upper row lands, its blank as background
      {3, 0, Rows{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},    // wholly right of the target
      {-2, 0, Rows{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},   // wholly left of it
      {0, 3, Rows{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},    // wholly below it
  };
  Obj source(Rows{{7, 0}, {7, 1}});  // ink everywhere but the upper right pixel
  // One target per case, all zero, so each expected table shows only what that draw wrote. At (-1,
  // -1) only source (1, 1) lands, at target (0, 0).
  for (const Case& c : cases) {
    Obj target(3, 3, 0);
    source.obj.x = c.x;
    source.obj.y = c.y;
    // Ink 7, background 8: every landing pixel is written.
    ASSERT_EQ(GFXOBJ16_DrawSilhouette(&source.obj, &target.obj, 7, 8), 0);
    EXPECT_EQ(target.rows(), c.expected) << c.x << "," << c.y;
  }
}

TEST(GfxObj16, WidthsWhoseRowsPass16BitPitchesAreRefused) {
  // The object's pitch field holds 16 bits; a wider surface would wrap it and send row addresses
  // before the pixels.
  for (int16_t width : {int16_t{16376}, int16_t{16377}, int16_t{20000}, int16_t{32767}}) {
    GFXOBJ16 obj;
    const int16_t result = GFXOBJ16_Create(&obj, 0, 0, width, 2, 0);
    if (width <= 16376) {
      ASSERT_EQ(result, 0) << width;
      EXPECT_EQ(obj.pitch, obj.surface->pitch) << width;
    } else {
      EXPECT_EQ(result, -1) << width;
      EXPECT_EQ(obj.surface, nullptr) << width;
      EXPECT_EQ(obj.flags, uint32_t{GFXOBJ16_EMPTY}) << width;
    }
    // Clear is called after a failed Create too, so it must accept an empty object.
    GFXOBJ16_Clear(&obj);
  }
  // An 8-bit entry that wide (its own 8-bit rows fit) gets no 16-bit object to be drawn into.
  std::vector<uint8_t> block = Block8(std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(20000, 1)),
                                      {0, 0, 0, 255, 255, 255});
  GFXOBJ8 wide{};
  ASSERT_EQ(GFXOBJ8_InitFromEntry(&wide, block.data(), static_cast<uint32_t>(block.size())), 0);
  GFXOBJ16 target;
  // An 8-bit entry with rows 20000 wide loads, but a 16-bit object of its size cannot be created.
  EXPECT_EQ(GFXOBJ16_Create(&target, 0, 0, wide.width, wide.height, 0), -1);
  GFXOBJ8_Destroy(&wide);
}

TEST(GfxObj8, PaletteColoursConvertAndTransparentPixelsAreSkippedOnRequest) {
  // Index 0 black, 1 the dark colour (4, 2, 4), 2 white; index 3 lies past the palette.
  std::vector<uint8_t> block = Block8({{0, 1}, {2, 3}}, {0, 0, 0, 4, 2, 4, 255, 255, 255});
  GFXOBJ8 obj{};
  ASSERT_EQ(GFXOBJ8_InitFromEntry(&obj, block.data(), static_cast<uint32_t>(block.size())), 0);
  EXPECT_EQ(obj.refX, 1);
  EXPECT_EQ(obj.refY, 2);
  Obj target(2, 2, 9);
  // Index 3 lies past the three palette entries and gives 0, the same as black.
  ASSERT_EQ(GFXOBJ8_DrawTo16(&obj, &target.obj, nullptr, GFXOBJ16_NO_CLIP), 0);
  EXPECT_EQ(target.rows(), (Rows{{0x0000, 0x0821}, {0xFFFF, 0x0000}}));
  GFXOBJ16_FillAll(&target.obj, 9);
  // With TRANSPARENT, every index that gives 0 is skipped: index 0 and index 3.
  ASSERT_EQ(GFXOBJ8_DrawTo16(&obj, &target.obj, nullptr, GFXOBJ16_TRANSPARENT), 0);
  EXPECT_EQ(target.rows(), (Rows{{9, 0x0821}, {0xFFFF, 9}}));
  GFXOBJ8 copy{};
  // The copy has its own block, so each of the two is destroyed separately.
  ASSERT_EQ(GFXOBJ8_Copy(&copy, &obj), 0);
  EXPECT_NE(copy.block, obj.block);
  GFXOBJ8_Destroy(&copy);
  GFXOBJ8_Destroy(&obj);
}

TEST(GfxObj8, ClippedLikeAPartCopy) {
  std::vector<uint8_t> block = Block8({{1, 1, 1}, {1, 1, 1}}, {0, 0, 0, 255, 255, 255});
  GFXOBJ8 obj{};
  ASSERT_EQ(GFXOBJ8_InitFromEntry(&obj, block.data(), static_cast<uint32_t>(block.size())), 0);
  obj.x = 1;
  Obj target(4, 2, 0);
  GFXRECT clip{0, 1, 3, 1};
  // At x = 1 the object covers columns 1..3. The clip keeps only row 1 and columns 0..2, so just
  // (1, 1) and (2, 1) are written.
  ASSERT_EQ(GFXOBJ8_DrawTo16(&obj, &target.obj, &clip, 0), 0);
  EXPECT_EQ(target.rows(), (Rows{{0, 0, 0, 0}, {0, 0xFFFF, 0xFFFF, 0}}));
  // 16-bit blocks are not 8-bit objects.
  std::vector<uint8_t> wide = Block16(kSprite, 0, 0, 0, 0);
  EXPECT_EQ(GFXOBJ8_InitFromEntry(&obj, wide.data(), static_cast<uint32_t>(wide.size())), -1);
}

}  // namespace
