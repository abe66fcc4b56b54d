// The login page (WM_LoginPage): server, login name and password.
#include <cstring>

#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/pages/page_forms.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"

namespace {

constexpr const char* kBackground = "gfx\\back2.gro";
constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

class LOGIN_PAGE : public PAGE_SCREEN {
 public:
  // The form works on a copy, so the caller's entries change only on continue.
  LOGIN_PAGE(PAGE_KIT* kit, const CONNECT_ENTRIES& initial)
      : PAGE_SCREEN(kit, PAGE_NextFrameNumber(), kBackground, PAGE_BACK), form(initial) {}
  LOGIN_FORM form;

 protected:
  // Keys, characters, presses and drawing all go to the form's lines; the page adds nothing of its
  // own.
  void OnKeyDown(uint32_t key) override { form.Lines().Key(key); }
  void OnChar(char c) override { form.Lines().Char(c); }
  void OnPress(int16_t x, int16_t y) override { form.Lines().Press(x, y); }
  void DrawControls(GFXOBJ16* target) override { form.Lines().Draw(target, kit->font, PAGE_Colours()); }
};

}  // namespace

int16_t LOGINPAGE_Run(PAGE_KIT* kit, CONNECT_ENTRIES* entries, const VISIT_NOTICE* notice) {
  LOGIN_PAGE page(kit, *entries);
  // Continue at (72, 420) with pictures 15..17, back at (564, 420) with 18..20; if either fails,
  // the page ends with kPageFailed.
  if (!page.constructed || page.AddButton({72, 420, kButtonWidth, kButtonHeight, 15, 16, 17, PAGE_CONTINUE}) != 0 ||
      page.AddButton({564, 420, kButtonWidth, kButtonHeight, 18, 19, 20, PAGE_BACK}) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_LOGINSCREEN: could not allocate simple_menu");
    return kPageFailed;
  }
  // The notice, when given, is shown before the page's loop starts.
  if (notice) page.ShowNotice(*notice);
  const int16_t result = page.Run();
  // Back or failure leaves *entries as they were.
  if (result == PAGE_CONTINUE) *entries = page.form.Entries();
  return result;
}
