// The person info page: home town and e-mail address.
#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/pages/page_forms.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"

namespace {

constexpr const char* kBackground = "gfx//persinfo.gro";
constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

// Keys, characters, presses and drawing all go to the form's lines; the buttons and the run loop
// come from PAGE_SCREEN.
class PERSON_PAGE : public PAGE_SCREEN {
 public:
  PERSON_PAGE(PAGE_KIT* kit, const char* previous)
      : PAGE_SCREEN(kit, PAGE_NextFrameNumber(), kBackground, PAGE_BACK), form(previous, kPageIniFile) {}
  PERSON_FORM form;

 protected:
  void OnKeyDown(uint32_t key) override { form.Lines().Key(key); }
  void OnChar(char c) override { form.Lines().Char(c); }
  void OnPress(int16_t x, int16_t y) override { form.Lines().Press(x, y); }
  void DrawControls(GFXOBJ16* target) override { form.Lines().Draw(target, kit->font, PAGE_Colours()); }
};

}  // namespace

int16_t PERSONPAGE_Run(PAGE_KIT* kit, char* person, const char* previous) {
  PERSON_PAGE page(kit, previous);
  // The checks run in order. Because of ||, a failed continue button means the back button is
  // never added. Every failure logs the same line and returns kPageFailed.
  if (!page.constructed || page.AddButton({78, 423, kButtonWidth, kButtonHeight, 24, 25, 26, PAGE_CONTINUE}) != 0 ||
      page.AddButton({621, 423, kButtonWidth, kButtonHeight, 21, 22, 23, PAGE_BACK}) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_PINFOSCREEN: could not allocate simple_menu");
    return kPageFailed;
  }
  const int16_t result = page.Run();
  // Record is called for every result of Run, back and negative ones included; it gets the result
  // as well as the target buffer.
  page.form.Record(person, result);
  return result;
}
