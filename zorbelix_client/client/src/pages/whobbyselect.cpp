// The hobby window during a visit.
#include "zorbelix_client/client/src/pages/whobbyselect.h"

#include <string>
#include <vector>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

constexpr const char* kBackground = "gfx//back4.gro";

}  // namespace

WM_WHOBBYSELECT::WM_WHOBBYSELECT(GLOBAL_CONTROL_BASE* control, GFXOBJ16* drawTarget, const int16_t hobbies[4])
    : PAGE_WINDOW(control, drawTarget, kBackground) {
  // start is filled before any early return, so Hobbies has values even when the window was not
  // made. Without a record, the boxes start at 0, 1, 2 and 3.
  for (int i = 0; i < kHobbyBoxes; ++i) start[i] = hobbies ? hobbies[i] : static_cast<int16_t>(i);
  if (!KitLoaded()) {
    LOG_Write(nullptr, LOG_ERROR, "WHOBBYSELECT: GfxLib not found");
    return;
  }
  std::vector<std::string> names;
  // A missing "hobbies.ini" is only logged; the chooser gets an empty list and the window can
  // still become ready.
  if (!HOBBY_ReadNames(kPageHobbyList, &names)) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_WHOBBYSELECT: could not open 'hobbies.ini'");
  }
  // The chooser needs the font's height, so it exists only once the kit loaded. SetReady comes
  // after it, so the callbacks, which run only when ready, never see a null chooser.
  chooser = std::make_unique<HOBBY_CHOOSER>(std::move(names), kit.font->Height(), start);
  if (chooser->CreateArrows(kit.menu) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_WHOBBYSELECT: could not create CLICKITEM_CTRL");
    return;
  }
  // These are the same button positions as the person page's continue and back buttons.
  if (AddButtons(78, 423, 621, 423) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_WHOBBYSELECT: could not allocate simple_menu");
    return;
  }
  SetReady();
}

int16_t WM_WHOBBYSELECT::Draw() {
  // The check is repeated here, so the two log lines appear only for a window that was made.
  if (InitResult() != 0) return -1;
  LOG_Write(nullptr, LOG_INFO, "ZORB_WHOBBYSELECT: Draw!");
  const int16_t result = PAGE_WINDOW::Draw();
  LOG_Write(nullptr, LOG_INFO, "ZORB_WHOBBYSELECT: Draw ready!");
  return result;
}

void WM_WHOBBYSELECT::OnPress(int16_t x, int16_t y) { chooser->Press(x, y); }

void WM_WHOBBYSELECT::OnMove(int16_t x, int16_t y) { chooser->Hover(x, y); }

void WM_WHOBBYSELECT::DrawControls(GFXOBJ16* drawTarget) {
  chooser->Update();
  chooser->Draw(drawTarget, kit.menu, kit.font, PAGE_Colours());
}

// Once the chooser exists, its boxes are returned even if a later step failed; before that, the
// starting hobbies are returned.
const int16_t* WM_WHOBBYSELECT::Hobbies() const { return chooser ? chooser->Boxes() : start; }
