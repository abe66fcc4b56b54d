// The picture's place in the window.
#include "engine/platform/video/fit.h"

namespace {

// Limits a picture coordinate to 0 through highest (the picture size minus 1).
int32_t Clamp(int64_t value, int32_t highest) {
  return value < 0 ? 0 : value > highest ? highest : static_cast<int32_t>(value);
}

}  // namespace

VIDEO_Fit VIDEO_FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return {0, 0, 0, 0};
  // The side that limits the scale takes the area's whole length.
  int64_t width = areaWidth, height = areaHeight;
  // Compares the aspect ratios by cross-multiplying in 64 bits. Example: a 640x480 picture in a
  // 1920x1200 area gives 921600 > 768000, so the height limits: width = 1200 * 640 / 480 = 1600, x
  // = 160, y = 0.
  if (int64_t{areaWidth} * pictureHeight <= int64_t{areaHeight} * pictureWidth) {
    height = int64_t{areaWidth} * pictureHeight / pictureWidth;
  } else {
    width = int64_t{areaHeight} * pictureWidth / pictureHeight;
  }
  return {static_cast<int32_t>((areaWidth - width) / 2), static_cast<int32_t>((areaHeight - height) / 2),
          static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The inverse of the fit. With the fit above, area x 960 gives (960 - 160) * 640 / 1600 = 320, the
// middle column. A fit with no size maps every position to (0, 0).
void VIDEO_AreaToPicture(const VIDEO_Fit& fit, int32_t pictureWidth, int32_t pictureHeight, int32_t* x, int32_t* y) {
  if (fit.width <= 0 || fit.height <= 0) {
    *x = 0;
    *y = 0;
    return;
  }
  *x = Clamp((int64_t{*x} - fit.x) * pictureWidth / fit.width, pictureWidth - 1);
  *y = Clamp((int64_t{*y} - fit.y) * pictureHeight / fit.height, pictureHeight - 1);
}
