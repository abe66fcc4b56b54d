// The look window during a visit.
#include "zorbelix_client/client/src/pages/wlookselect.h"

#include "engine/common/src/base/log.h"

namespace {

constexpr const char* kBackground = "gfx\\back3.gro";

}  // namespace

WM_WLOOKSELECT::WM_WLOOKSELECT(GLOBAL_CONTROL_BASE* control, GFXOBJ16* drawTarget, const int16_t parts[LOOKPART_COUNT],
                               int16_t ownSex)
    : PAGE_WINDOW(control, drawTarget, kBackground), sex(ownSex) {
  // Both arrays start from parts, so Part answers the own figure's numbers even when the window is
  // never made.
  for (int part = 0; part < LOOKPART_COUNT; ++part) start[part] = initial[part] = parts[part];
  if (!KitLoaded()) {
    LOG_Write(nullptr, LOG_ERROR, "WLOOKSELECT: GfxLib not found");
    return;
  }
  if (chooser.Init(kit.menu) != 0) return;
  for (int part = 0; part < LOOKPART_COUNT; ++part) {
    // Reading the part back records where the bar really started. If the wanted number cannot be
    // reached, the bar stays where it was, initial takes that value, and Part keeps answering the
    // own number until the bar moves.
    chooser.SetPart(part, parts[part]);
    initial[part] = chooser.Part(part);
  }
  if (sex.Init(kit.menu) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "WM_HS_INIT: can't create SEX SELECTION");
    return;
  }
  if (AddButtons(372, 454, 658, 453) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_WLOOKSELECT: could not allocate simple_menu");
    return;
  }
  SetReady();
}

int16_t WM_WLOOKSELECT::Part(int part) const {
  if (InitResult() != 0) return start[part];
  const int16_t chosen = chooser.Part(part);
  // An unmoved bar, or one moved away and back to its start, gives the starting number rather than
  // the bar's own.
  return chosen == initial[part] ? start[part] : chosen;
}

void WM_WLOOKSELECT::OnPress(int16_t x, int16_t y) { chooser.Press(x, y); }

void WM_WLOOKSELECT::OnMove(int16_t x, int16_t y) { chooser.Hover(x, y); }

void WM_WLOOKSELECT::DrawControls(GFXOBJ16* drawTarget) {
  chooser.Update();
  // The preview is drawn with the fixed sex, and the sex selection is drawn over it in the focus
  // colour.
  chooser.Draw(drawTarget, sex.Sex());
  sex.Draw(drawTarget, PAGE_Colours().focus);
}
