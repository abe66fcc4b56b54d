// The headless program screen and the reference pictures.
#include "tests/ui/screen_fixture.h"

#include <cstdlib>
#include <cstring>

#include "engine/common/src/call/orvix.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/platform/plat_display.h"
#include "engine/platform/plat_png.h"
#include "engine/platform/plat_window.h"

namespace {

// The fixture's screen size, used for the window, the display system and the buffer that Presented
// fills with 640 x 480 x 3 bytes.
constexpr int32_t kWidth = 640, kHeight = 480;
constexpr uint16_t kWhite = 0xFFFF;

// Every message goes to the default window procedure; the tests queue their input themselves
// through Post.
intptr_t Procedure(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return PLAT_DefWindowProc(window, message, wparam, lparam);
}

std::string ReferencePath(const std::string& name) { return std::string(UI_REFERENCE_FOLDER) + "/" + name; }

// Each band is (first row, row count) and is half-open: the band {163, 15} covers rows 163 to 177,
// so row 178 counts as outside.
bool InBands(int32_t y, const std::vector<std::pair<int32_t, int32_t>>& bands) {
  for (const auto& [first, count] : bands) {
    if (y >= first && y < first + count) return true;
  }
  return false;
}

void WritePng(const RGB_PICTURE& picture, const std::string& path) {
  PLAT_PngImage image{};
  ASSERT_EQ(PLAT_PngAlloc(&image, picture.width, picture.height, PLAT_PNG_RGB), 0);
  std::memcpy(image.pixels, picture.rgb.data(), picture.rgb.size());
  char error[256];
  EXPECT_EQ(PLAT_PngWrite(path.c_str(), &image, error, sizeof error), 0) << error;
  PLAT_PngFree(&image);
}

}  // namespace

void ScreenTest::SetUp() {
  // Headless video is chosen before the window is created, and the other ENGINE_ variables are
  // cleared so values left in the environment do not carry into the test's screen.
  setenv("ENGINE_VIDEO", "headless", 1);
  unsetenv("ENGINE_INPUT");
  unsetenv("ENGINE_SHOT");
  unsetenv("ENGINE_PIXEL");
  window = PLAT_WindowCreate("test", Procedure, kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  display = GFXSYS_Init(window, kWidth, kHeight, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  ASSERT_NE(display, nullptr);
  control.display = display;
  control.orvix = ORVIX_Create(64);
  ASSERT_NE(control.orvix, nullptr);
  ASSERT_EQ(ORVIX_ReserveDefaults(control.orvix), 0);
  ASSERT_EQ(control.InitReadeve(), 0);
  const std::string demo = std::string(DEMO_FOLDER) + "/parcelo";
  // The font is loaded by absolute paths before the working directory changes; savedFolder is set
  // only after this, so a failed ASSERT above leaves it empty and TearDown keeps the directory as
  // it is.
  ASSERT_EQ(font.Load((demo + "/font/font_12.bcf").c_str(), (demo + "/font/font_12.txt").c_str()), 0);
  ASSERT_EQ(font.SetColours(kWhite, 0), 0);
  savedFolder = std::filesystem::current_path();
  std::filesystem::current_path(demo);
}

// Releases in the reverse order of SetUp, checking each handle because SetUp may have stopped at a
// failed ASSERT.
void ScreenTest::TearDown() {
  if (!savedFolder.empty()) std::filesystem::current_path(savedFolder);
  control.DestroyInputQueue();
  if (control.orvix) ORVIX_Destroy(control.orvix);
  control.orvix = nullptr;
  if (display) GFXSYS_Remove(display);
  if (window) PLAT_WindowDestroy(window);
  PLAT_VideoStop();
}

void ScreenTest::Post(uint32_t message, uint32_t wparam, int32_t x, int32_t y) {
  // The position is packed into the message's lparam; keyboard messages use the default 0, 0.
  IOEVE* event = IOEVE_FromMessage(message, wparam, static_cast<uint32_t>(PLAT_MakeMousePos(x, y)));
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(MTX_QLIST_Put(control.inputQueue, event, IOEVE_QUEUE_SIZE), 0);
}

// Width and height come from the display call, into a buffer large enough for the full screen.
RGB_PICTURE ScreenTest::Presented() {
  RGB_PICTURE picture;
  picture.rgb.resize(static_cast<size_t>(kWidth) * kHeight * 3);
  uint32_t count = 0;
  EXPECT_EQ(PLAT_DisplayPresentedRgb(picture.rgb.data(), static_cast<uint32_t>(picture.rgb.size()), &picture.width,
                                     &picture.height, &count),
            0);
  return picture;
}

RGB_PICTURE ReadPicture(const std::string& path) {
  RGB_PICTURE picture;
  PLAT_PngImage image{};
  char error[256];
  // A failed read or a picture that is not RGB gives an empty picture with width 0.
  if (PLAT_PngRead(path.c_str(), &image, error, sizeof error) != 0) return picture;
  if (image.kind == PLAT_PNG_RGB) {
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.assign(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 3);
  }
  PLAT_PngFree(&image);
  return picture;
}

RGB_PICTURE PictureOf(const GFXOBJ16& object) {
  RGB_PICTURE picture;
  picture.width = object.width;
  picture.height = object.height;
  // RGB 565 masks: 5 bits of red, 6 of green and 5 of blue, so 0xFFFF has every field full.
  const PLAT_PixelFormat format{0xF800, 0x07E0, 0x001F};
  for (int32_t y = 0; y < object.height; ++y) {
    for (int32_t x = 0; x < object.width; ++x) {
      uint8_t rgb[3];
      PLAT_PixelToRgb(PixelOf(object.surface, x, y), format, rgb);
      picture.rgb.insert(picture.rgb.end(), rgb, rgb + 3);
    }
  }
  return picture;
}

void ExpectLikeReference(const RGB_PICTURE& picture, const std::string& name,
                         const std::vector<std::pair<int32_t, int32_t>>& textRows, int32_t textTolerance) {
  // With the variable set, the picture becomes the new reference and nothing is compared.
  if (std::getenv("ENGINE_UPDATE_REFERENCES")) {
    WritePng(picture, ReferencePath(name));
    return;
  }
  PLAT_PngImage reference{};
  char error[256];
  ASSERT_EQ(PLAT_PngRead(ReferencePath(name).c_str(), &reference, error, sizeof error), 0) << error;
  // The same kind and size make one byte offset valid in both buffers.
  ASSERT_EQ(reference.kind, PLAT_PNG_RGB);
  ASSERT_EQ(reference.width, picture.width);
  ASSERT_EQ(reference.height, picture.height);
  int32_t outside = 0, inside = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      // Three bytes per pixel, rows first: (2, 1) on a 640-wide picture starts at (640 + 2) x 3 =
      // 1926.
      size_t at = (static_cast<size_t>(y) * picture.width + x) * 3;
      if (std::memcmp(&picture.rgb[at], &reference.pixels[at], 3) == 0) continue;
      (InBands(y, textRows) ? inside : outside) += 1;
    }
  }
  PLAT_PngFree(&reference);
  EXPECT_EQ(outside, 0) << name << ": pixels outside the text differ";
  EXPECT_LE(inside, textTolerance) << name << ": text pixels differ";
  // The actual picture is written as actual-<name> in the temporary folder.
  if (outside != 0 || inside > textTolerance) {
    WritePng(picture, (std::filesystem::temp_directory_path() / ("actual-" + name)).string());
  }
}
