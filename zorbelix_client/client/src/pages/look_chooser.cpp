// The look controls: four scroll bars and the preview.
#include "zorbelix_client/client/src/pages/look_chooser.h"

#include "engine/common/src/base/log.h"

namespace {

// Read once, and the same reserve is passed to every bar's Load.
constexpr const char* kReserveFile = "gfx\\data.bin";

// Each part's folder, kept picture, place and failure text.
constexpr struct {
  const char* folder;
  int16_t picture;
  SCROLL_BAR_PLACE place;
  const char* failure;
} kParts[LOOKPART_COUNT] = {
    {"gfx\\typen\\hair", 2, {90, 167, 161, 203, 130}, "WM_HS_INIT: can't create WM_SCROLLBAR hair"},
    {"gfx\\typen\\arml", 27, {127, 244, 252, 294, 369}, "WM_HS_INIT: can't create WM_SCROLLBAR arm_l"},
    {"gfx\\typen\\armr", 33, {49, 244, 67, 109, 369}, "WM_HS_INIT: can't create WM_SCROLLBAR arm_r"},
    {"gfx\\typen\\body", 2, {89, 204, 161, 203, 324}, "WM_HS_INIT: can't create WM_SCROLLBAR rumpf"},
};
// The order the scroll bars are made, asked and drawn in: hair, right arm, left arm, body.
constexpr int kOrder[LOOKPART_COUNT] = {LOOKPART_HAIR, LOOKPART_ARMRIGHT, LOOKPART_ARMLEFT, LOOKPART_BODY};

}  // namespace

int16_t LOOK_CHOOSER::Init(FCFLIB_OSGFXOBJ* menu) {
  int32_t reserve = 0;
  // Without the reserve file the first bar made, hair, logs its failure and Init returns -1.
  const bool haveReserve = SCROLLBAR_ReadReserve(kReserveFile, &reserve);
  for (const int part : kOrder) {
    // Bars are made one by one, so after a failed Init the later bars stay null, and the other
    // methods need a successful Init first.
    bars[part] = std::make_unique<SCROLL_BAR>(kParts[part].place);
    if (!haveReserve || bars[part]->CreateArrows(menu) != 0 ||
        bars[part]->Load(kParts[part].folder, kParts[part].picture, reserve) != 0) {
      LOG_Write(nullptr, LOG_ERROR, kParts[part].failure);
      return -1;
    }
  }
  LOG_Write(nullptr, LOG_INFO, "WM_HS_INIT: RUMPFloaded");
  if (preview.Load() != 0) return -1;
  LOG_Write(nullptr, LOG_INFO, "WM_HS_INIT: PREVIEW loaded");
  return 0;
}

void LOOK_CHOOSER::SetPart(int part, int16_t number) { bars[part]->SetPosition(number); }

int16_t LOOK_CHOOSER::Part(int part) const { return bars[part]->Position(); }

bool LOOK_CHOOSER::Press(int16_t x, int16_t y) {
  for (const int part : kOrder) {
    // The first bar that takes the press ends the search, so at most one part moves.
    if (bars[part]->Press(x, y)) return true;
  }
  return false;
}

void LOOK_CHOOSER::Hover(int16_t x, int16_t y) {
  for (const int part : kOrder) bars[part]->Hover(x, y);
}

void LOOK_CHOOSER::Update() {
  for (auto& bar : bars) bar->Update();
}

void LOOK_CHOOSER::Draw(GFXOBJ16* target, int16_t sex) {
  for (const int part : kOrder) bars[part]->Draw(target);
  // The preview takes the parts as hair, left arm, right arm, body, and layers them in its own
  // order.
  preview.Draw(target, sex, bars[LOOKPART_HAIR]->Current(), bars[LOOKPART_ARMLEFT]->Current(),
               bars[LOOKPART_ARMRIGHT]->Current(), bars[LOOKPART_BODY]->Current());
}
