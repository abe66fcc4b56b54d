// A page's controls as a window during a visit.
#include "zorbelix_client/client/src/pages/page_window.h"

namespace {

constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

}  // namespace

PAGE_WINDOW::PAGE_WINDOW(GLOBAL_CONTROL_BASE* control, GFXOBJ16* drawTarget, const char* backgroundFile)
    : target(drawTarget) {
  // The background is set up before the early return, so the destructor's GFXMISC_Free always
  // meets an initialised object, even when control or target is null or the kit fails.
  GFXMISC_Init(&background, nullptr);
  // Any failure here leaves initResult at -1; only a derived constructor's SetReady makes Draw,
  // Click and Hover do anything.
  if (!control || !target || PAGE_LoadKit(control, &kit) != 0) return;
  GFXMISC_SetTarget(&background, target);
  GFXMISC_Load(&background, backgroundFile);
}

PAGE_WINDOW::~PAGE_WINDOW() {
  buttons.DeleteAll();
  GFXMISC_Free(&background);
  PAGE_ReleaseKit(&kit);
}

int16_t PAGE_WINDOW::AddButtons(int16_t okX, int16_t okY, int16_t cancelX, int16_t cancelY) {
  // The ok button goes in first. If it fails, the cancel button is never added and -1 is returned.
  // The ids PAGEWIN_OK and PAGEWIN_CANCEL are what Click later returns.
  if (PAGE_AddButton(&buttons, kit.menu, {okX, okY, kButtonWidth, kButtonHeight, 24, 25, 26, PAGEWIN_OK}) != 0) {
    return -1;
  }
  return PAGE_AddButton(&buttons, kit.menu, {cancelX, cancelY, kButtonWidth, kButtonHeight, 21, 22, 23, PAGEWIN_CANCEL});
}

int16_t PAGE_WINDOW::Draw() {
  if (initResult != 0) return -1;
  GFXMISC_Draw(&background);
  // The buttons are updated before they are drawn, so a release or highlight shows in this same
  // frame.
  buttons.Update();
  buttons.DrawAll(target);
  // The controls are drawn last, so they lie over the background and the buttons.
  DrawControls(target);
  return 0;
}

int16_t PAGE_WINDOW::Click(int16_t x, int16_t y) {
  if (initResult != 0) return PAGEWIN_CANCEL;
  // A hit button is marked pressed and its id is returned at once; OnPress runs only for clicks
  // that miss both buttons.
  if (CLICKITEM* button = buttons.FindAt(x, y)) {
    button->SetState(CLICKITEM_PRESSED);
    return button->Id();
  }
  OnPress(x, y);
  return PAGEWIN_NONE;
}

void PAGE_WINDOW::Hover(int16_t x, int16_t y) {
  if (initResult != 0) return;
  buttons.Hover(x, y);
  OnMove(x, y);
}
