// The look page: hair, arms and body with their scroll bars, the preview and the sex selection.
#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/pages/look_chooser.h"
#include "zorbelix_client/client/src/pages/look_parts.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"

namespace {

constexpr const char* kBackground = "gfx\\back3.gro";
constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

class LOOK_PAGE : public PAGE_SCREEN {
 public:
  // The sex starts from the earlier choice or the man; the parts are set later, in Init.
  LOOK_PAGE(PAGE_KIT* kit, int16_t sex) : PAGE_SCREEN(kit, PAGE_NextFrameNumber(), kBackground, PAGE_BACK), sex(sex) {}

  // Makes the scroll bars, the preview and the sex selection; 0, or -1 (logged).
  int16_t Init(const int16_t* previous) {
    if (chooser.Init(kit->menu) != 0) return -1;
    if (previous) {
      // Reads the four part numbers in LOOK_CHOOSER_PART order from LOOK_HAIR on, the layout
      // Record writes.
      for (int part = 0; part < LOOKPART_COUNT; ++part) chooser.SetPart(part, previous[LOOK_HAIR + part]);
    }
    if (sex.Init(kit->menu) != 0) {
      Error("WM_HS_INIT: can't create SEX SELECTION");
      return -1;
    }
    return 0;
  }

  // Fills the look record with `result`.
  void Record(int16_t* look, int16_t result) const {
    // Every field is cleared first, so any field not set below is 0.
    for (int i = 0; i < kLookRecordSize; ++i) look[i] = 0;
    look[LOOK_RESULT] = result;
    for (int part = 0; part < LOOKPART_COUNT; ++part) look[LOOK_HAIR + part] = chooser.Part(part);
    look[LOOK_SEX] = sex.Sex();
  }

 protected:
  void OnPress(int16_t x, int16_t y) override {
    // The scroll arrows are tried first; only a press that hits none of them goes to the sex
    // figures.
    if (!chooser.Press(x, y)) sex.Press(x, y);
  }
  void OnMove(int16_t x, int16_t y) override {
    chooser.Hover(x, y);
  }
  bool Animate() override {
    chooser.Update();
    sex.Step();
    // Always true, since the chosen figure changes picture on every step.
    return true;
  }
  void DrawControls(GFXOBJ16* target) override {
    chooser.Draw(target, sex.Sex());
    sex.Draw(target, PAGE_Colours().focus);
  }

 private:
  LOOK_CHOOSER chooser;
  SEX_SELECTION sex;
};

}  // namespace

int16_t LOOKPAGE_Run(PAGE_KIT* kit, int16_t* look, const int16_t* previous) {
  // Without `previous` the man is chosen.
  LOOK_PAGE page(kit, previous ? previous[LOOK_SEX] : int16_t{LOOK_MAN});
  if (!page.constructed || page.AddButton({372, 454, kButtonWidth, kButtonHeight, 24, 25, 26, PAGE_CONTINUE}) != 0 ||
      page.AddButton({658, 453, kButtonWidth, kButtonHeight, 21, 22, 23, PAGE_BACK}) != 0) {
    Error("ZORB_LOOKSCREEN: could not allocate simple_menu");
    return kPageFailed;
  }
  // Runs after the buttons are added; Init and its parts log their own failures.
  if (page.Init(previous) != 0) return kPageFailed;
  const int16_t result = page.Run();
  // The record is written for every result, back included.
  page.Record(look, result);
  return result;
}
