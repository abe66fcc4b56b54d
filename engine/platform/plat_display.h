// The display: the front and back screen surfaces of the program picture, flipping and presenting
// them through the video backend, and the 16-bit pixel layout it reports (ENGINE_PIXEL "565", the
// default, or "555"). Screens are drawn on any one thread; presenting hands a copy of the front
// screen to the backend, so the window's thread never reads a screen while it is drawn.
#pragma once
#include <cstdint>

#include "engine/platform/plat_surface.h"

struct PLAT_Window;
struct PLAT_Display;

// Channel masks of a 16-bit pixel.
struct PLAT_PixelFormat {
  uint16_t redMask;
  uint16_t greenMask;
  uint16_t blueMask;
};

// Opens the display on the window: a front screen of the window's picture size and, with
// `backBuffer`, a back screen flipped with it. Null when one is open already or memory fails.
PLAT_Display* PLAT_DisplayOpen(PLAT_Window* window, int backBuffer);
// Closes the display and frees its screens.
void PLAT_DisplayClose(PLAT_Display* display);
// The front screen (what is shown after the next present).
PLAT_Surface* PLAT_DisplayFront(PLAT_Display* display);
// The back screen, or null without one.
PLAT_Surface* PLAT_DisplayBack(PLAT_Display* display);
// Swaps the contents of the back and front screens (the back screen then holds the previous
// picture) and presents the front screen. LOST when a screen is lost, PARAMS without a back screen.
uint32_t PLAT_DisplayFlip(PLAT_Display* display);
// Presents the front screen as it is (for a display that draws into its front screen).
uint32_t PLAT_DisplayPresent(PLAT_Display* display);
// Marks both screens lost, as the host does when the window loses its picture.
void PLAT_DisplayMarkLost(PLAT_Display* display);
// The pixel layout the display reports: 565, or 555 with ENGINE_PIXEL=555.
PLAT_PixelFormat PLAT_DisplayPixelFormat();
// Converts one pixel of `format` to 8-bit red, green and blue (channel bits repeated downwards).
void PLAT_PixelToRgb(uint16_t pixel, PLAT_PixelFormat format, uint8_t rgb[3]);
// Copies the picture presented last into `rgb` (width * height * 3 bytes) and gives its size and
// present count; 0, or -1 when nothing was presented yet or the buffer is too small.
int PLAT_DisplayPresentedRgb(uint8_t* rgb, uint32_t size, int32_t* width, int32_t* height, uint32_t* count);
