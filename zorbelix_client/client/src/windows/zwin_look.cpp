// Colours of the chat client's windows: dark brown ink on the warm panel, a deep red for titles.
#include "zorbelix_client/client/src/windows/zwin_look.h"

#include "engine/gfx/src/gfx/gfxcolour.h"

namespace {

// The pixel value of a colour in the display's mode.
uint16_t Rgb(uint8_t red, uint8_t green, uint8_t blue) {
  const uint16_t pixel = GFX_PaletteTo565(red, green, blue);
  return GFX_PixelMode == GFX_PIXELMODE_555 ? GFX_Pixel565To555(pixel) : pixel;
}

}  // namespace

ZWIN_COLOURS ZWIN_Colours() {
  return ZWIN_COLOURS{Rgb(58, 34, 18), Rgb(140, 36, 20), Rgb(255, 248, 230), Rgb(214, 112, 38), Rgb(40, 22, 10)};
}
