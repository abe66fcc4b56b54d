// Framed windows: configuration, size correction, drawing and buttons.
#include "engine/frame/src/winsys.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/gfx/src/obj/clickit.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"

namespace {

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// One button: its x offset from the window's left edge, its id and its state graphics.
struct ButtonPlace {
  int16_t x;
  int16_t id;
  int16_t normal, highlighted, pressed;
};

}  // namespace

WINSYS_BASE::~WINSYS_BASE() { delete clicks; }

// A null file name counts as a file that cannot be opened. The configuration is closed after both
// the rectangle and the entries are read.
bool WINSYS_BASE::ReadConfig(const char* configFile) {
  CFG* config = configFile ? CFG_Open(configFile) : nullptr;
  if (!config) return false;
  WINFRAME_ReadRect(config, &rect);
  WINFRAME_ReadEntries(config, pieces);
  CFG_Close(config);
  return true;
}

// Each failure returns at once. Anything already set stays set: the rectangle and entries after
// the read, `target` even when the library check fails.
int16_t WINSYS_BASE::Init(const char* configFile, FCFLIB_OSGFXOBJ* graphics, GFXOBJ16* drawTarget,
                          int16_t buttons) {
  if (!ReadConfig(configFile)) {
    Error("WINSYS_BASE::Init: Cannot open config.");
    return -1;
  }
  target = drawTarget;
  if (!graphics) {
    Error("WINSYS_BASE :: Init: no library specified");
    return -1;
  }
  library = graphics;
  const WINFRAME frame = Frame();
  if (!WINFRAME_Complete(frame)) {
    Error("WINSYS_BASE::Init: Frame piece missing in library.");
    return -1;
  }
  // The size is corrected before the buttons are made, because CreateButtons places them from the
  // corrected rectangle.
  WINFRAME_Fit(frame, &rect);
  buttonCount = buttons;
  // A second Init replaces the previous click group. If the new allocation fails, `clicks` stays
  // null, and Draw, Hover, Click and Step all check for that.
  delete clicks;
  clicks = BL_NEW CLICKITEM_CTRL();
  if (!clicks) {
    Error("WINSYS_BASE::Init: Can't create ClickIt");
    return -1;
  }
  if (CreateButtons() != 0) return -1;
  // A full redraw is requested only after every step has succeeded.
  SetRedraw(WINSYS_REDRAW_ALL);
  LOG_Write(nullptr, LOG_INFO, "WINSYS_BASE::Init: OK.");
  return 0;
}

// Example with width 200 (half 100, quarter 50): one button sits at offset 54. With two buttons
// they sit at 25 (id 0) and 104 (id 1). With three they sit at 25, 104 (id 2) and 75 (id 1). A
// count of 0 or less also gives the single button.
int16_t WINSYS_BASE::CreateButtons() {
  // The left and middle buttons start 25 pixels left of a quarter and of the middle of the window,
  // a single button and the right one 46 pixels left of the middle and of three quarters.
  const int16_t half = static_cast<int16_t>(rect.width >> 1), quarter = static_cast<int16_t>(rect.width >> 2);
  ButtonPlace places[3];
  int32_t count = 0;
  if (buttonCount <= 1) {
    places[count++] = {static_cast<int16_t>(half - 46), 0, 0, 1, 2};
  } else {
    places[count++] = {static_cast<int16_t>(quarter - 25), 0, 0, 1, 2};
    places[count++] = {static_cast<int16_t>(quarter * 3 - 46), static_cast<int16_t>(buttonCount == 2 ? 1 : 2), 3, 4, 5};
    if (buttonCount >= 3) places[count++] = {static_cast<int16_t>(half - 25), 1, 9, 10, 11};
  }
  // The button top is 30 pixels above the window's bottom edge, and the 20-pixel button ends 10
  // pixels above it.
  const auto buttonY = static_cast<int16_t>(rect.y + rect.height - WINSYS_BUTTON_RISE);
  for (int32_t i = 0; i < count; ++i) {
    const auto buttonX = static_cast<int16_t>(rect.x + places[i].x);
    CLICKITEM_REC record{buttonX, buttonY, WINSYS_BUTTON_WIDTH, WINSYS_BUTTON_HEIGHT, buttonX, buttonY,
                         places[i].id, {places[i].normal, -1, places[i].highlighted, places[i].pressed},
                         0, CLICKITEM_TRANSPARENT};
    // When a later button fails, the ones made before it remain in the group.
    if (!clicks->CreateItem(library, &record)) {
      Error("clickit-inititems");
      return -1;
    }
  }
  return 0;
}

int16_t WINSYS_BASE::Draw() {
  if (!library || !clicks) {
    Error("WINSYS_BASE::Draw: No GFXLib.");
    return -1;
  }
  WINFRAME_Draw(Frame(), rect, target);
  // Only the frame flag is cleared. A pending button redraw is kept for Update.
  redraw &= ~static_cast<uint32_t>(WINSYS_REDRAW_FRAME);
  return 0;
}

void WINSYS_BASE::DrawAll() {
  // The buttons are drawn only when the frame could be drawn, but all flags are cleared either
  // way.
  if (Draw() == 0) clicks->DrawAll(target);
  redraw = 0;
}

void WINSYS_BASE::Update() {
  // A frame request takes the DrawAll path, which draws every button, so the changed-buttons draw
  // is skipped.
  if (redraw & WINSYS_REDRAW_FRAME) {
    DrawAll();
    return;
  }
  if ((redraw & WINSYS_REDRAW_BUTTONS) && clicks) clicks->DrawChanged(target);
  redraw = 0;
}

int16_t WINSYS_BASE::Hover(int16_t x, int16_t y) {
  if (!clicks) return -1;
  int16_t result = clicks->Hover(x, y);
  // `lastHover` starts at 0, so the first hover that answers something other than 0 asks for a
  // button redraw.
  if (result != lastHover) SetRedraw(WINSYS_REDRAW_BUTTONS);
  lastHover = result;
  return result;
}

CLICKITEM* WINSYS_BASE::Click(int16_t x, int16_t y) {
  CLICKITEM* button = clicks ? clicks->FindAt(x, y) : nullptr;
  if (!button) return nullptr;
  SetRedraw(WINSYS_REDRAW_BUTTONS);
  button->SetState(button->State() == CLICKITEM_PRESSED ? CLICKITEM_NORMAL : CLICKITEM_PRESSED);
  return button;
}

int16_t WINSYS_BASE::Step() {
  // Without a click group, or when its update reports no change, the answer is 0 and no redraw is
  // requested.
  if (!clicks || clicks->Update() == 0) return 0;
  SetRedraw(WINSYS_REDRAW_BUTTONS);
  return 1;
}
