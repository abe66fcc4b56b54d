// A headless 640 x 480 program screen for the requester and screenshot tests: window, display
// system, global control object with the default input slots and input queue, the update client's
// demo font in white, and the demo installation as the working directory. Screenshots are compared
// with reference pictures in tests/ui/reference.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/frame/src/glbctrl.h"
#include "engine/gfx/src/txt/korfont.h"
#include "tests/gfx/gfx_support.h"

struct GFXSYS;
struct PLAT_Window;

// An RGB picture (3 bytes per pixel, rows top first).
struct RGB_PICTURE {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Queues the input event of a window message, as the window procedure would.
  void Post(uint32_t message, uint32_t wparam, int32_t x = 0, int32_t y = 0);
  // The picture presented last.
  static RGB_PICTURE Presented();

  CollectedLog log;
  PLAT_Window* window = nullptr;
  GFXSYS* display = nullptr;
  GLOBAL_CONTROL_BASE control;
  KORFONT_BASE font;
  std::filesystem::path savedFolder;
};

// An RGB PNG file as a picture (empty when it cannot be read).
RGB_PICTURE ReadPicture(const std::string& path);

// The pixels of a 16-bit graphic object as RGB.
RGB_PICTURE PictureOf(const GFXOBJ16& object);

// Compares `picture` with the reference PNG `name` of tests/ui/reference: pixels outside the
// `textRows` bands (first row, row count) must match exactly; inside them at most `textTolerance`
// pixels may differ, since text comes from the font rendered at build time by the installed
// FreeType and DejaVu Sans, whose hinting may move single pixels between versions. With
// ENGINE_UPDATE_REFERENCES set the reference is written instead. On a mismatch the picture is
// written beside the temporary folder for a look.
void ExpectLikeReference(const RGB_PICTURE& picture, const std::string& name,
                         const std::vector<std::pair<int32_t, int32_t>>& textRows, int32_t textTolerance);
