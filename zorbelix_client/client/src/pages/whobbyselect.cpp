// The hobby window during a visit.
#include "zorbelix_client/client/src/pages/whobbyselect.h"

#include <string>
#include <vector>

#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

constexpr const char* kBackground = "gfx//back4.gro";
constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

// The ok and cancel buttons: place, pictures (normal, pressed, highlighted) and choice.
constexpr struct {
  int16_t x, y, normal, choice;
} kButtons[] = {{78, 423, 24, WHOBBY_OK}, {621, 423, 21, WHOBBY_CANCEL}};

}  // namespace

WM_WHOBBYSELECT::WM_WHOBBYSELECT(GLOBAL_CONTROL_BASE* owner, const int16_t hobbies[4]) : control(owner) {
  for (int i = 0; i < kHobbyBoxes; ++i) start[i] = hobbies ? hobbies[i] : static_cast<int16_t>(i);
  GFXMISC_Init(&background, nullptr);
  if (!control || !control->display) return;
  if (PAGE_LoadKit(control, &kit) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "WHOBBYSELECT: GfxLib not found");
    return;
  }
  GFXMISC_SetTarget(&background, control->display->drawTarget);
  GFXMISC_Load(&background, kBackground);
  std::vector<std::string> names;
  if (!HOBBY_ReadNames(kPageHobbyList, &names)) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_WHOBBYSELECT: could not open 'hobbies.ini'");
  }
  chooser = std::make_unique<HOBBY_CHOOSER>(std::move(names), kit.font->Height(), start);
  if (chooser->CreateArrows(kit.menu) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZORB_WHOBBYSELECT: could not create CLICKITEM_CTRL");
    return;
  }
  for (const auto& b : kButtons) {
    CLICKITEM_REC record{};
    record.x = record.gfxX = b.x;
    record.y = record.gfxY = b.y;
    record.width = kButtonWidth;
    record.height = kButtonHeight;
    record.id = b.choice;
    record.gfx[CLICKITEM_NORMAL] = b.normal;
    record.gfx[CLICKITEM_STATE1] = -1;
    record.gfx[CLICKITEM_PRESSED] = static_cast<int16_t>(b.normal + 1);
    record.gfx[CLICKITEM_HIGHLIGHTED] = static_cast<int16_t>(b.normal + 2);
    record.flags = CLICKITEM_HITRECT | CLICKITEM_TRANSPARENT;
    if (!buttons.CreateItem(kit.menu, &record)) {
      LOG_Write(nullptr, LOG_ERROR, "ZORB_WHOBBYSELECT: could not allocate simple_menu");
      return;
    }
  }
  initResult = 0;
}

WM_WHOBBYSELECT::~WM_WHOBBYSELECT() {
  chooser.reset();
  buttons.DeleteAll();
  GFXMISC_Free(&background);
  PAGE_ReleaseKit(&kit);
}

int16_t WM_WHOBBYSELECT::Draw() {
  if (initResult != 0) return -1;
  LOG_Write(nullptr, LOG_INFO, "ZORB_WHOBBYSELECT: Draw!");
  GFXOBJ16* target = control->display->drawTarget;
  GFXMISC_Draw(&background);
  buttons.Update();
  chooser->Update();
  buttons.DrawAll(target);
  chooser->Draw(target, kit.menu, kit.font, PAGE_Colours());
  LOG_Write(nullptr, LOG_INFO, "ZORB_WHOBBYSELECT: Draw ready!");
  return 0;
}

int16_t WM_WHOBBYSELECT::Click(int16_t x, int16_t y) {
  if (initResult != 0) return WHOBBY_CANCEL;
  if (CLICKITEM* button = buttons.FindAt(x, y)) {
    button->SetState(CLICKITEM_PRESSED);
    return button->Id();
  }
  chooser->Press(x, y);
  return WHOBBY_NONE;
}

void WM_WHOBBYSELECT::Hover(int16_t x, int16_t y) {
  if (initResult != 0) return;
  buttons.Hover(x, y);
  chooser->Hover(x, y);
}

const int16_t* WM_WHOBBYSELECT::Hobbies() const { return chooser ? chooser->Boxes() : start; }
