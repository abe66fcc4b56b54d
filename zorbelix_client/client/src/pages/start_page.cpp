// The start page: login, registration, pictures or quit.
#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"

namespace {

constexpr const char* kBackground = "gfx\\back.gro";
constexpr int16_t kButtonWidth = 182, kButtonHeight = 199;
// The button positions follow START_CHOICE order: login, register, pictures, quit.
constexpr struct {
  int16_t x, y;
} kButtons[] = {{311, 97}, {95, 172}, {518, 189}, {274, 326}};

}  // namespace

int16_t STARTPAGE_Run(PAGE_KIT* kit, const VISIT_NOTICE* notice) {
  // START_QUIT is the result handed to PAGE_SCREEN along with the background and the frame number.
  PAGE_SCREEN page(kit, PAGE_NextFrameNumber(), kBackground, START_QUIT);
  if (!page.constructed) return kPageFailed;
  for (int16_t n = 0; n < 4; ++n) {
    // Button n uses menu pictures 3n to 3n + 2. For example, n = 2 (pictures) gets 6, 7 and 8, and
    // its id n is the START_CHOICE that Run returns.
    const auto first = static_cast<int16_t>(3 * n);
    const PAGE_BUTTON button = {kButtons[n].x, kButtons[n].y, kButtonWidth, kButtonHeight,
                                first, static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 2), n};
    if (page.AddButton(button) != 0) {
      LOG_Write(nullptr, LOG_ERROR, "ZORB_STARTSCREEN: could not allocate simple_menu");
      return kPageFailed;
    }
  }
  // The notice is set after the buttons and before Run, so it is up from the first frame.
  if (notice) page.ShowNotice(*notice);
  return page.Run();
}
