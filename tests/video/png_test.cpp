// PNG files: RGB and palette pictures with their note, and damaged files refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/plat_display.h"
#include "engine/platform/plat_png.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder under the system temp directory and removes it again
// afterwards.
class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the current test, so the tests of this fixture do not share files.
    // remove_all first clears anything left by an earlier run.
    folder = fs::temp_directory_path() / ("png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string File(const char* name) const { return (folder / name).string(); }
  fs::path folder;
};

TEST_F(PngTest, RgbAndPalettePicturesRoundTrip) {
  PLAT_PngImage rgb{};
  // 3 x 2 RGB means 3 * 2 * 3 = 18 pixel bytes. They are filled with 0, 13, ..., 221, so every
  // byte differs and a swapped or shifted byte would show.
  ASSERT_EQ(PLAT_PngAlloc(&rgb, 3, 2, PLAT_PNG_RGB), 0);
  for (int i = 0; i < 18; ++i) rgb.pixels[i] = static_cast<uint8_t>(i * 13);
  // The note is stored in the file with the picture and must come back unchanged.
  std::snprintf(rgb.note, sizeof rgb.note, "pos=1,2 ref=3,4");
  char error[128] = "";
  ASSERT_EQ(PLAT_PngWrite(File("rgb.png").c_str(), &rgb, error, sizeof error), 0) << error;
  PLAT_PngImage back{};
  ASSERT_EQ(PLAT_PngRead(File("rgb.png").c_str(), &back, error, sizeof error), 0) << error;
  EXPECT_EQ(back.kind, PLAT_PNG_RGB);
  EXPECT_EQ(std::vector<uint8_t>(back.pixels, back.pixels + 18), std::vector<uint8_t>(rgb.pixels, rgb.pixels + 18));
  EXPECT_STREQ(back.note, "pos=1,2 ref=3,4");
  // Freeing back lets the same struct take the palette picture read below.
  PLAT_PngFree(&back);
  PLAT_PngFree(&rgb);

  PLAT_PngImage indexed{};
  // A palette picture holds one index byte per pixel, so 5 x 1 gives 5 bytes. Its 3 palette
  // entries of 3 bytes each give 9 palette bytes.
  ASSERT_EQ(PLAT_PngAlloc(&indexed, 5, 1, PLAT_PNG_PALETTE), 0);
  const uint8_t indexes[] = {0, 1, 2, 1, 0};
  std::copy(indexes, indexes + 5, indexed.pixels);
  indexed.paletteCount = 3;
  const uint8_t palette[] = {0, 0, 0, 4, 2, 4, 250, 128, 7};
  std::copy(palette, palette + 9, indexed.palette);
  ASSERT_EQ(PLAT_PngWrite(File("pal.png").c_str(), &indexed, error, sizeof error), 0) << error;
  ASSERT_EQ(PLAT_PngRead(File("pal.png").c_str(), &back, error, sizeof error), 0) << error;
  EXPECT_EQ(back.kind, PLAT_PNG_PALETTE);
  EXPECT_EQ(back.paletteCount, 3);
  EXPECT_EQ(std::vector<uint8_t>(back.pixels, back.pixels + 5), std::vector<uint8_t>(indexes, indexes + 5));
  EXPECT_EQ(std::vector<uint8_t>(back.palette, back.palette + 9), std::vector<uint8_t>(palette, palette + 9));
  PLAT_PngFree(&back);
  PLAT_PngFree(&indexed);
}

TEST_F(PngTest, DamagedOrMissingFilesAreRefusedWithAReason) {
  PLAT_PngImage rgb{};
  ASSERT_EQ(PLAT_PngAlloc(&rgb, 8, 8, PLAT_PNG_RGB), 0);
  char error[128] = "";
  ASSERT_EQ(PLAT_PngWrite(File("good.png").c_str(), &rgb, error, sizeof error), 0);
  PLAT_PngFree(&rgb);
  std::ifstream in(File("good.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Keeps only the first half of a valid file, so the data stops in the middle.
  std::ofstream(File("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::string flipped = bytes;
  flipped[40] = static_cast<char>(flipped[40] ^ 0x55);  // inside the compressed pixel data
  std::ofstream(File("flipped.png"), std::ios::binary) << flipped;
  std::ofstream(File("text.png")) << "not a picture at all";
  for (const char* name : {"cut.png", "flipped.png", "text.png", "missing.png"}) {
    PLAT_PngImage image{};
    // Cleared before each read, so the check below proves that this read set a reason.
    error[0] = '\0';
    EXPECT_EQ(PLAT_PngRead(File(name).c_str(), &image, error, sizeof error), -1) << name;
    EXPECT_NE(error[0], '\0') << name;
    // A failed read leaves no pixel buffer behind to free.
    EXPECT_EQ(image.pixels, nullptr) << name;
  }
}

// Each channel is widened to 8 bits by repeating its top bits. In 0x0821 with a 5-6-5 layout, red
// 1 becomes 1 << 3 = 8, green 1 becomes 1 << 2 = 4 and blue becomes 8. In a 5-5-5 layout, red 31
// fills out to 255.
TEST(PixelToRgb, RepeatsTheChannelBits) {
  uint8_t rgb[3];
  PLAT_PixelToRgb(0xFFFF, PLAT_PixelFormat{0xF800, 0x07E0, 0x001F}, rgb);
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{255, 255, 255}));
  PLAT_PixelToRgb(0x0821, PLAT_PixelFormat{0xF800, 0x07E0, 0x001F}, rgb);
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{8, 4, 8}));
  PLAT_PixelToRgb(0x7C00, PLAT_PixelFormat{0x7C00, 0x03E0, 0x001F}, rgb);
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{255, 0, 0}));
}

}  // namespace
