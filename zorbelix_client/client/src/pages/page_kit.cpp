// The pages' library, font, colours and frame numbers.
#include "zorbelix_client/client/src/pages/page_kit.h"

#include <string>

#include "engine/base/src/mem.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

constexpr uint32_t kLibraryFlags = 9;
constexpr int16_t kFirstFrame = 90, kLastFrame = 99;

// Builds a 565 pixel and turns it into 555 when the display runs in that mode, so the same call
// gives the right pixel in either mode.
uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  const uint16_t pixel = GFX_PaletteTo565(r, g, b);
  return GFX_PixelMode == GFX_PIXELMODE_555 ? GFX_Pixel565To555(pixel) : pixel;
}

// A null name becomes an empty string, and the copy keeps the text after the next GetFileName call
// reuses the shared buffer.
std::string FileName(GLOBAL_CONTROL_BASE* control, int16_t index) {
  const char* name = control->GetFileName(index);
  return name ? name : "";
}

}  // namespace

PAGE_COLOURS PAGE_Colours() {
  PAGE_COLOURS colours;
  colours.text = Rgb(40, 30, 60);
  colours.field = Rgb(232, 228, 240);
  colours.activeField = Rgb(255, 255, 255);
  colours.focus = Rgb(255, 160, 30);
  colours.frame = Rgb(120, 110, 150);
  colours.listRow = Rgb(255, 226, 170);
  return colours;
}

int16_t PAGE_LoadKit(GLOBAL_CONTROL_BASE* control, PAGE_KIT* kit) {
  // The control is stored first, so the kit names it even when loading fails.
  kit->control = control;
  kit->menu = BL_NEW FCFLIB_OSGFXOBJ();
  if (!kit->menu || kit->menu->Load(kPageMenuLibrary, kLibraryFlags) != 0) {
    PAGE_ReleaseKit(kit);
    return -1;
  }
  // The file control's names share one buffer: keep the first while asking for the second.
  const std::string glyphs = FileName(control, PAGE_FILE_FONT);
  const std::string description = FileName(control, PAGE_FILE_FONT_DESCRIPTION);
  kit->font = BL_NEW KORFONT_BASE();
  // The constructed flag is checked before Load, so a font object whose setup failed is never
  // loaded.
  if (!kit->font || !kit->font->constructed || kit->font->Load(glyphs.c_str(), description.c_str()) != 0) {
    PAGE_ReleaseKit(kit);
    return -1;
  }
  return 0;
}

void PAGE_ReleaseKit(PAGE_KIT* kit) {
  // Deleting a null pointer does nothing, so release works on a half-loaded or already released
  // kit.
  delete kit->font;
  kit->font = nullptr;
  delete kit->menu;
  kit->menu = nullptr;
}

int16_t PAGE_NextFrameNumber() {
  // One counter serves every page for the whole run of the program.
  static int16_t next = kFirstFrame;
  const int16_t number = next;
  // After 99 comes 90 again: the tenth call returns 99 and the eleventh 90.
  next = next == kLastFrame ? kFirstFrame : static_cast<int16_t>(next + 1);
  return number;
}
