/*
 * Expands a 16-bit 565 picture into an RGB PNG image. It then either writes that image as the
 * reference or compares it byte for byte with the stored one, saving the drawn image to the test
 * temp folder when they differ.
 */
#include "tests/figures/figure_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/plat_png.h"
#include "tests/gfx/gfx_support.h"

namespace {

void ToRgb(uint16_t pixel, uint8_t* rgb) {
  // Each channel is scaled to 0..255 with integer division: red 31 gives 255, and red 16 gives 16
  // * 255 / 31 = 131.
  rgb[0] = static_cast<uint8_t>(((pixel >> 11) & 0x1F) * 255 / 31);
  rgb[1] = static_cast<uint8_t>(((pixel >> 5) & 0x3F) * 255 / 63);
  rgb[2] = static_cast<uint8_t>((pixel & 0x1F) * 255 / 31);
}

}  // namespace

void ExpectLikeReference(const GFXOBJ16& picture, const std::string& name) {
  PLAT_PngImage image{};
  // The image has three bytes per pixel, indexed below as (y * width + x) * 3.
  ASSERT_EQ(PLAT_PngAlloc(&image, picture.width, picture.height, PLAT_PNG_RGB), 0);
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      ToRgb(PixelOf(picture.surface, x, y), &image.pixels[(y * picture.width + x) * 3]);
    }
  }
  const std::string path = std::string(FIGURES_REFERENCE_FOLDER) + "/" + name;
  char error[256] = "";
  if (std::getenv("ENGINE_UPDATE_REFERENCES") != nullptr) {
    EXPECT_EQ(PLAT_PngWrite(path.c_str(), &image, error, sizeof error), 0) << error;
    PLAT_PngFree(&image);
    return;
  }
  PLAT_PngImage reference{};
  ASSERT_EQ(PLAT_PngRead(path.c_str(), &reference, error, sizeof error), 0) << error;
  // Sizes are asserted first, so the byte loop never reads past the reference.
  ASSERT_EQ(reference.width, image.width);
  ASSERT_EQ(reference.height, image.height);
  int32_t differing = 0;
  // This counts differing bytes, not pixels, so one wrong pixel can add up to 3.
  for (int32_t i = 0; i < image.width * image.height * 3; ++i) differing += image.pixels[i] != reference.pixels[i];
  EXPECT_EQ(differing, 0) << name;
  if (differing != 0) {
    const std::string actual = ::testing::TempDir() + "/actual-" + name;
    PLAT_PngWrite(actual.c_str(), &image, error, sizeof error);
    ADD_FAILURE() << "the picture drawn is in " << actual;
  }
  PLAT_PngFree(&reference);
  PLAT_PngFree(&image);
}
