// Where the program picture appears in a window's drawable area: scaled to fit with its aspect kept
// and centred, with bars beside or above it. Internal to engine/platform.
#pragma once
#include <cstdint>

struct VIDEO_Fit {
  int32_t x, y;           // top left of the picture in the area
  int32_t width, height;  // its size there; 0 for an empty area
};

// The place of a picture of pictureWidth x pictureHeight in an area of areaWidth x areaHeight.
VIDEO_Fit VIDEO_FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight);
// The picture pixel under the area position (x, y), clamped to the picture (positions on the bars
// give the nearest edge pixel).
void VIDEO_AreaToPicture(const VIDEO_Fit& fit, int32_t pictureWidth, int32_t pictureHeight, int32_t* x, int32_t* y);
