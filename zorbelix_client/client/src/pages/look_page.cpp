// The look page: hair, arms and body with their scroll bars, the preview and the sex selection.
#include <memory>

#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/pages/look_parts.h"
#include "zorbelix_client/client/src/pages/page_screen.h"
#include "zorbelix_client/client/src/pages/pages.h"
#include "zorbelix_client/client/src/pages/scroll_bar.h"

namespace {

constexpr const char* kBackground = "gfx\\back3.gro";
constexpr const char* kReserveFile = "gfx\\data.bin";
constexpr int16_t kButtonWidth = 151, kButtonHeight = 140;

// The four body parts: folder, kept picture, place, record index and failure text.
enum LOOK_PART : int { PART_HAIR, PART_ARMRIGHT, PART_ARMLEFT, PART_BODY, PART_COUNT };
constexpr struct {
  const char* folder;
  int16_t picture;
  SCROLL_BAR_PLACE place;
  int recordIndex;
  const char* failure;
} kParts[PART_COUNT] = {
    {"gfx\\typen\\hair", 2, {90, 167, 161, 203, 130}, LOOK_HAIR, "WM_HS_INIT: can't create WM_SCROLLBAR hair"},
    {"gfx\\typen\\armr", 33, {49, 244, 67, 109, 369}, LOOK_ARMRIGHT, "WM_HS_INIT: can't create WM_SCROLLBAR arm_r"},
    {"gfx\\typen\\arml", 27, {127, 244, 252, 294, 369}, LOOK_ARMLEFT, "WM_HS_INIT: can't create WM_SCROLLBAR arm_l"},
    {"gfx\\typen\\body", 2, {89, 204, 161, 203, 324}, LOOK_BODY, "WM_HS_INIT: can't create WM_SCROLLBAR rumpf"},
};

void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

class LOOK_PAGE : public PAGE_SCREEN {
 public:
  LOOK_PAGE(PAGE_KIT* kit, int16_t sex) : PAGE_SCREEN(kit, PAGE_NextFrameNumber(), kBackground, PAGE_BACK), sex(sex) {}

  // Makes the scroll bars, the preview and the sex selection; 0, or -1 (logged).
  int16_t Init(const int16_t* previous) {
    int32_t reserve = 0;
    const bool haveReserve = SCROLLBAR_ReadReserve(kReserveFile, &reserve);
    for (int i = 0; i < PART_COUNT; ++i) {
      bars[i] = std::make_unique<SCROLL_BAR>(kParts[i].place);
      if (!haveReserve || bars[i]->CreateArrows(kit->menu) != 0 ||
          bars[i]->Load(kParts[i].folder, kParts[i].picture, reserve) != 0) {
        Error(kParts[i].failure);
        return -1;
      }
      if (previous) bars[i]->SetPosition(previous[kParts[i].recordIndex]);
    }
    LOG_Write(nullptr, LOG_INFO, "WM_HS_INIT: RUMPFloaded");
    if (preview.Load() != 0) return -1;
    LOG_Write(nullptr, LOG_INFO, "WM_HS_INIT: PREVIEW loaded");
    if (sex.Init(kit->menu) != 0) {
      Error("WM_HS_INIT: can't create SEX SELECTION");
      return -1;
    }
    return 0;
  }

  // Fills the look record with `result`.
  void Record(int16_t* look, int16_t result) const {
    for (int i = 0; i < kLookRecordSize; ++i) look[i] = 0;
    look[LOOK_RESULT] = result;
    for (int i = 0; i < PART_COUNT; ++i) look[kParts[i].recordIndex] = bars[i]->Position();
    look[LOOK_SEX] = sex.Sex();
  }

 protected:
  void OnPress(int16_t x, int16_t y) override {
    for (auto& bar : bars) {
      if (bar->Press(x, y)) return;
    }
    sex.Press(x, y);
  }
  void OnMove(int16_t x, int16_t y) override {
    for (auto& bar : bars) bar->Hover(x, y);
  }
  bool Animate() override {
    for (auto& bar : bars) bar->Update();
    sex.Step();
    return true;
  }
  void DrawControls(GFXOBJ16* target) override {
    for (auto& bar : bars) bar->Draw(target);
    preview.Draw(target, sex.Sex(), bars[PART_HAIR]->Current(), bars[PART_ARMLEFT]->Current(),
                 bars[PART_ARMRIGHT]->Current(), bars[PART_BODY]->Current());
    sex.Draw(target, PAGE_Colours().focus);
  }

 private:
  std::unique_ptr<SCROLL_BAR> bars[PART_COUNT];
  LOOK_PREVIEW preview;
  SEX_SELECTION sex;
};

}  // namespace

int16_t LOOKPAGE_Run(PAGE_KIT* kit, int16_t* look, const int16_t* previous) {
  LOOK_PAGE page(kit, previous ? previous[LOOK_SEX] : int16_t{LOOK_MAN});
  if (!page.constructed || page.AddButton({372, 454, kButtonWidth, kButtonHeight, 24, 25, 26, PAGE_CONTINUE}) != 0 ||
      page.AddButton({658, 453, kButtonWidth, kButtonHeight, 21, 22, 23, PAGE_BACK}) != 0) {
    Error("ZORB_LOOKSCREEN: could not allocate simple_menu");
    return kPageFailed;
  }
  if (page.Init(previous) != 0) return kPageFailed;
  const int16_t result = page.Run();
  page.Record(look, result);
  return result;
}
