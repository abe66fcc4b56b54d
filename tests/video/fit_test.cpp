// The program picture's place in a window's drawable area: scaled to fit with its aspect kept and
// centred, for the area the window really has, and mouse positions mapped back to picture pixels.
#include "engine/platform/video/fit.h"

#include <gtest/gtest.h>

namespace {

TEST(FitPicture, ThePictureFillsTheLimitingSideAndIsCentred) {
  const struct {
    int32_t areaWidth, areaHeight;
    VIDEO_Fit expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},        // the window as made
      {1920, 1080, {240, 0, 1440, 1080}},  // a wide desktop: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // a tall desktop: bars above and below
      {320, 240, {0, 0, 320, 240}},        // smaller than the picture
      {641, 480, {0, 0, 640, 480}},        // one column more: the picture stays whole
      {0, 480, {0, 0, 0, 0}},              // a minimised window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
    const VIDEO_Fit fit = VIDEO_FitPicture(640, 480, c.areaWidth, c.areaHeight);
    EXPECT_EQ(c.expected.x, fit.x);
    EXPECT_EQ(c.expected.y, fit.y);
    EXPECT_EQ(c.expected.width, fit.width);
    EXPECT_EQ(c.expected.height, fit.height);
    // The whole picture lies inside the area.
    EXPECT_LE(fit.x + fit.width, c.areaWidth);
    EXPECT_LE(fit.y + fit.height, c.areaHeight);
  }
}

TEST(FitPicture, AreaPositionsMapToPicturePixels) {
  const VIDEO_Fit fit = VIDEO_FitPicture(640, 480, 1920, 1080);  // 240, 0, 1440 x 1080
  const struct {
    int32_t x, y, pictureX, pictureY;
  } cases[] = {
      {240, 0, 0, 0},         // top left corner of the picture
      {1679, 1079, 639, 479}, // bottom right
      {960, 540, 320, 240},   // centre
      {10, 500, 0, 222},      // on the left bar: the nearest edge
      {1900, 20, 639, 8},     // on the right bar
  };
  for (const auto& c : cases) {
    int32_t x = c.x, y = c.y;
    VIDEO_AreaToPicture(fit, 640, 480, &x, &y);
    EXPECT_EQ(c.pictureX, x) << c.x << "," << c.y;
    EXPECT_EQ(c.pictureY, y) << c.x << "," << c.y;
  }
}

}  // namespace
