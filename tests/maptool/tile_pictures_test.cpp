// Cutting tile pictures: opaque colours that the engine would take for its transparent key
// (magenta in either 16-bit layout) are moved off it, while transparent pixels become the key.
#include <gtest/gtest.h>

#include <array>

#include "engine/platform/plat_png.h"
#include "tests/common/pack/scratch_folder.h"
#include "tools/maptool/tile_pictures.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// The 16-bit pixel of a colour in the 565 and the 555 layout, as the tile manager makes it.
uint16_t Pixel565(const Rgb& c) { return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3)); }
uint16_t Pixel555(const Rgb& c) { return static_cast<uint16_t>(((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3)); }
bool IsKey(const Rgb& c) { return Pixel565(c) == 0xF81F || Pixel555(c) == 0x7C1F; }

class TilePictureCut : public testing::Test, public ScratchFolder {
 protected:
  // Writes a 32 x 1 RGB picture whose first pixels are `colours` (the rest mid grey) and cuts it.
  TILE_PICTURE CutRow(const std::vector<Rgb>& colours, const std::string& transparentColour = "") {
    PLAT_PngImage image{};
    EXPECT_EQ(PLAT_PngAlloc(&image, 32, 1, PLAT_PNG_RGB), 0);
    for (int x = 0; x < 32; ++x) {
      const Rgb c = x < static_cast<int>(colours.size()) ? colours[x] : Rgb{128, 128, 128};
      std::copy(c.begin(), c.end(), &image.pixels[3 * x]);
    }
    char error[256] = "";
    const std::string path = Path("row.png");
    EXPECT_EQ(PLAT_PngWrite(path.c_str(), &image, error, sizeof error), 0) << error;
    PLAT_PngFree(&image);
    TILED_TILE tile;
    tile.image = path;
    tile.width = 32;
    tile.height = 1;
    TILE_PICTURE picture;
    std::string reason;
    EXPECT_TRUE(TilePictures().Cut(tile, transparentColour, &picture, &reason)) << reason;
    return picture;
  }
  // The colour of pixel x of the picture's bottom row (where a short tile is placed).
  static Rgb At(const TILE_PICTURE& picture, int x) {
    const size_t at = (static_cast<size_t>(picture.height - 1) * picture.width + x) * 3;
    return Rgb{picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
  }
};

TEST_F(TilePictureCut, OpaqueMagentaIsMovedOffTheKeyAndStaysClose) {
  const std::vector<Rgb> keyLike = {{255, 0, 255}, {248, 3, 248}, {252, 7, 250}, {255, 5, 255}};
  const TILE_PICTURE picture = CutRow(keyLike);
  for (size_t x = 0; x < keyLike.size(); ++x) {
    const Rgb out = At(picture, static_cast<int>(x));
    EXPECT_FALSE(IsKey(out)) << x;
    EXPECT_EQ(out[0], keyLike[x][0]) << x;
    EXPECT_EQ(out[2], keyLike[x][2]) << x;
    EXPECT_LE(out[1], 8) << x;
  }
  // The picture has no transparent pixel in its own rows: only the padding above them is.
  EXPECT_EQ(At(picture, 10), (Rgb{128, 128, 128}));
  EXPECT_TRUE(IsKey(Rgb{picture.rgb[0], picture.rgb[1], picture.rgb[2]}));
}

TEST_F(TilePictureCut, ColoursNextToTheKeyAndTransparentPixelsAreLeftAsTheyWere) {
  const std::vector<Rgb> colours = {{247, 0, 255}, {255, 8, 255}, {255, 0, 247}, {0, 0, 0}, {10, 20, 30}};
  const TILE_PICTURE picture = CutRow(colours, "#0a141e");
  EXPECT_EQ(At(picture, 0), colours[0]);
  EXPECT_EQ(At(picture, 1), colours[1]);
  EXPECT_EQ(At(picture, 2), colours[2]);
  EXPECT_EQ(At(picture, 3), (Rgb{255, 0, 255}));  // black is transparent
  EXPECT_EQ(At(picture, 4), (Rgb{255, 0, 255}));  // the tile set's transparent colour
}

}  // namespace
