// Front and back screens, flipping and presenting, and the reported pixel layout, behind plat_display.h.
#include "engine/platform/plat_display.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/platform/plat_window.h"
#include "engine/platform/video/backend.h"

// The front surface is the one presented. The back surface is null when the display was opened
// without one, and PLAT_DisplayFlip then fails with PLAT_SURF_ERR_PARAMS.
struct PLAT_Display {
  PLAT_Surface* front;
  PLAT_Surface* back;
};

namespace {

// At most one display is open at a time: PLAT_DisplayOpen refuses while this is set, and closing
// that display clears it.
PLAT_Display* g_display = nullptr;

// The picture presented last, shared between the presenting thread and the window's thread.
std::mutex g_frameLock;
// A tightly packed copy (width times height pixels, no pitch padding) of the front surface
// presented last. It is guarded by g_frameLock together with the size and count below.
VIDEO_Pixels g_frame;
int32_t g_frameWidth = 0;
int32_t g_frameHeight = 0;
// Goes up by one for each stored picture; 0 means nothing was presented yet. Readers compare it
// with the count they saw last to spot a new picture.
uint32_t g_presentCount = 0;

// Red, green and blue masks of a 16-bit pixel: 5-6-5 bits, or 5-5-5 with the top bit unused.
constexpr PLAT_PixelFormat kFormat565{0xF800, 0x07E0, 0x001F};
constexpr PLAT_PixelFormat kFormat555{0x7C00, 0x03E0, 0x001F};

// Copies row by row because the surface pitch can be larger than width * 2 bytes. The backend is
// told only after the lock is released, so a presented() that reads the frame would not block on
// this non-recursive mutex.
uint32_t StoreFrame(const PLAT_Surface* front) {
  if (front->lost) return PLAT_SURF_ERR_LOST;
  {
    std::lock_guard<std::mutex> lock(g_frameLock);
    g_frame.resize(static_cast<size_t>(front->width) * front->height);
    for (int32_t y = 0; y < front->height; ++y) {
      const auto* row = reinterpret_cast<const uint8_t*>(front->pixels) + static_cast<size_t>(y) * front->pitch;
      std::memcpy(&g_frame[static_cast<size_t>(y) * front->width], row, static_cast<size_t>(front->width) * 2);
    }
    g_frameWidth = front->width;
    g_frameHeight = front->height;
    ++g_presentCount;
  }
  if (const VIDEO_Backend* backend = VIDEO_ActiveBackend()) backend->presented();
  return PLAT_SURF_OK;
}

// Expands a channel of `bits` bits to 8 bits by repeating its top bits below it.
uint8_t Expand(uint32_t value, int bits) {
  // Example for 5 bits: 31 gives wide = 248, and 248 | 248 >> 5 = 255, so full intensity stays
  // full. For 6 bits, 32 gives 128 | 2 = 130.
  uint32_t wide = value << (8 - bits);
  return static_cast<uint8_t>(wide | wide >> bits);
}

int BitCount(uint16_t mask) {
  int count = 0;
  // Each pass clears the lowest set bit, so 0x07E0 takes 6 passes.
  for (; mask; mask &= static_cast<uint16_t>(mask - 1)) ++count;
  return count;
}

// The count of trailing zero bits: 0xF800 gives 11, and a zero mask gives 0.
int ShiftOf(uint16_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

// The display is sized from the window's picture size. It returns null when a display is already
// open, the window is null or an allocation fails, and after a failure nothing stays allocated.
PLAT_Display* PLAT_DisplayOpen(PLAT_Window* window, int backBuffer) {
  if (g_display || !window) return nullptr;
  int32_t width = 0, height = 0;
  PLAT_WindowPictureSize(window, &width, &height);
  auto* display = static_cast<PLAT_Display*>(std::calloc(1, sizeof(PLAT_Display)));
  if (!display) return nullptr;
  display->front = PLAT_SurfaceCreate(width, height);
  display->back = backBuffer ? PLAT_SurfaceCreate(width, height) : nullptr;
  if (!display->front || (backBuffer && !display->back)) {
    PLAT_SurfaceDestroy(display->front);
    PLAT_SurfaceDestroy(display->back);
    std::free(display);
    return nullptr;
  }
  g_display = display;
  return display;
}

void PLAT_DisplayClose(PLAT_Display* display) {
  if (!display) return;
  PLAT_SurfaceDestroy(display->front);
  PLAT_SurfaceDestroy(display->back);
  if (g_display == display) g_display = nullptr;
  std::free(display);
}

PLAT_Surface* PLAT_DisplayFront(PLAT_Display* display) { return display ? display->front : nullptr; }

PLAT_Surface* PLAT_DisplayBack(PLAT_Display* display) { return display ? display->back : nullptr; }

// Only the pixel pointers are swapped, so callers keep the same front and back surface objects
// while the picture moves between them. The new front is then presented. The flip is refused while
// either surface is lost or locked.
uint32_t PLAT_DisplayFlip(PLAT_Display* display) {
  if (!display || !display->back) return PLAT_SURF_ERR_PARAMS;
  if (display->front->lost || display->back->lost) return PLAT_SURF_ERR_LOST;
  if (display->front->locked || display->back->locked) return PLAT_SURF_ERR_BUSY;
  std::swap(display->front->pixels, display->back->pixels);
  return PLAT_DisplayPresent(display);
}

uint32_t PLAT_DisplayPresent(PLAT_Display* display) {
  if (!display) return PLAT_SURF_ERR_PARAMS;
  return StoreFrame(display->front);
}

void PLAT_DisplayMarkLost(PLAT_Display* display) {
  if (!display) return;
  PLAT_SurfaceMarkLost(display->front);
  PLAT_SurfaceMarkLost(display->back);
}

// Read again on each call. Only the exact text "555" picks 5-5-5; anything else, or no value,
// gives 5-6-5. VIDEO_ReadFrame reports this current choice, not a format recorded when the picture
// was stored.
PLAT_PixelFormat PLAT_DisplayPixelFormat() {
  const char* wanted = std::getenv("ENGINE_PIXEL");
  return wanted && std::strcmp(wanted, "555") == 0 ? kFormat555 : kFormat565;
}

// Example in 5-6-5: pixel 0xF800 has red (0xF800 >> 11) = 31, which expands to 255, and green and
// blue 0, so it gives (255, 0, 0).
void PLAT_PixelToRgb(uint16_t pixel, PLAT_PixelFormat format, uint8_t rgb[3]) {
  const uint16_t masks[3] = {format.redMask, format.greenMask, format.blueMask};
  for (int i = 0; i < 3; ++i) {
    rgb[i] = Expand(static_cast<uint32_t>(pixel & masks[i]) >> ShiftOf(masks[i]), BitCount(masks[i]));
  }
}

void VIDEO_FrameToRgb(const uint16_t* pixels, size_t count, PLAT_PixelFormat format, uint8_t* rgb) {
  for (size_t i = 0; i < count; ++i) PLAT_PixelToRgb(pixels[i], format, rgb + i * 3);
}

// The whole frame is copied under the lock, so the caller holds a consistent picture after the
// call even if another one is presented meanwhile.
int VIDEO_ReadFrame(VIDEO_Pixels* out, int32_t* width, int32_t* height, PLAT_PixelFormat* format,
                    uint32_t* count) {
  std::lock_guard<std::mutex> lock(g_frameLock);
  if (g_presentCount == 0) return -1;
  *out = g_frame;
  *width = g_frameWidth;
  *height = g_frameHeight;
  *format = PLAT_DisplayPixelFormat();
  *count = g_presentCount;
  return 0;
}

uint32_t VIDEO_PresentCount() {
  std::lock_guard<std::mutex> lock(g_frameLock);
  return g_presentCount;
}

// `size` must hold 3 bytes a pixel; 640x480 needs 921600. The frame is copied under the lock and
// converted after it is released, so presenting is not held up by the conversion.
int PLAT_DisplayPresentedRgb(uint8_t* rgb, uint32_t size, int32_t* width, int32_t* height, uint32_t* count) {
  VIDEO_Pixels pixels;
  {
    std::lock_guard<std::mutex> lock(g_frameLock);
    if (g_presentCount == 0 || size < g_frame.size() * 3) return -1;
    pixels = g_frame;
    *width = g_frameWidth;
    *height = g_frameHeight;
    *count = g_presentCount;
  }
  VIDEO_FrameToRgb(pixels.data(), pixels.size(), PLAT_DisplayPixelFormat(), rgb);
  return 0;
}
