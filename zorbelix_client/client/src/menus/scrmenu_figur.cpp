/*
 * Builds and hit-tests the figure card. ShowFigure and Refresh load a photo through TakePicture,
 * or draw a portrait when there is no photo file. Compose picks its background from whether the
 * shown figure is the own one, then pastes the photo, texts, stat markers and hobby names. Hit
 * sends clicks to HitOwn or HitOther on the same test. The shown figure is only pointed at, so
 * ClearFigure must run before that figure is destroyed.
 */
#include "zorbelix_client/client/src/menus/scrmenu_figur.h"

#include <algorithm>
#include <cstdio>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/korfont_fit.h"
#include "zorbelix_client/client/src/figures/figurpics.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/menus/figur_portrait.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// At (800, 0), 242 x 529, sliding in from the right; 60 columns show folded and 242 unfolded.
constexpr SCRMENU_PLACE kPlace{800, 0, 242, 529, SCRMENU_SLIDE_FROM_RIGHT, 60, 242};

// Screen areas while unfolded (the panel's left edge is then at x 558).
constexpr int16_t kFoldedTabLeft = 730, kTabTop = 360, kTabBottom = 450;
constexpr GFXRECT kTab{560, 360, 70, 90};
// Rows are 29 pixels and points 9 pixels apart; only the first 6 x 6 pixels of each cell count.
// Example: (685, 155) gives dy 30 (row 1, remainder 1) and dx 27 (point 3, remainder 0), so the
// entry is row 1, point 3.
constexpr GFXRECT kStatScale{658, 125, 90, 150};
constexpr int16_t kStatRowStep = 29, kStatPointStep = 9, kStatPoint = 6;
constexpr GFXRECT kHobbyArea{644, 277, 141, 130};
// Rows for the own card and another figure's card overlap on screen; HitOwn and HitOther each test
// only their own set.
constexpr GFXRECT kQuitRow{631, 498, 130, 15};
constexpr GFXRECT kUseOwnRow{631, 474, 130, 15};
constexpr GFXRECT kDiscard{769, 475, 28, 41};
constexpr GFXRECT kLookRow{711, 95, 85, 15};
constexpr GFXRECT kPrivateRow{631, 449, 130, 15};
constexpr GFXRECT kGiveRow{631, 471, 130, 15};
constexpr GFXRECT kUseOnRow{631, 498, 130, 15};

// Places in the panel picture.
constexpr int16_t kPhotoX = 79, kPhotoY = 21;
// Each text fits the field drawn for it on the card (up to the field's inner right edge).
constexpr int16_t kNameX = 155, kNameY = 26, kTownY = 55, kTextWidth = 82;
constexpr int16_t kAttributeX = 215, kAttributeY = 76, kAttributeWidth = 22;
// With the unfolded panel's left edge at 558, the panel point (100, 125) is the screen point (658,
// 125), the stat scale's corner. Each marker therefore sits on the cell a click maps to.
constexpr int16_t kMarkerX = 100, kMarkerY = 125;
constexpr int16_t kHobbyX = 98;
constexpr int16_t kHobbyY[FIGUR_HOBBIES] = {288, 318, 346, 375};
constexpr int16_t kHobbyWidth = 124;
constexpr int16_t kItemX = 143, kItemY = 412;
constexpr int16_t kPrivateMarkX = 186, kPrivateMarkY = 450;
constexpr int16_t kHobbyMatchX = 110, kStatMatchX = 176, kMatchY = 428, kMatchWidth = 38;
constexpr int32_t kMarkerPicture = 2, kPrivateMarkPicture = 3;
constexpr uint16_t kInk = 0x3186;  // dark warm grey-brown, never the colour key

bool Inside(const GFXRECT& r, int16_t x, int16_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

SCRMENU_FIGUR::SCRMENU_FIGUR(GLOB_LOADER* loader) : SCRMENU(kPlace), loader(loader) { GFXOBJ16_Init(&photo); }

SCRMENU_FIGUR::~SCRMENU_FIGUR() { GFXOBJ16_Clear(&photo); }

// On failure both log lines are written, and SCRMENU_CTRL::Init goes on.
bool SCRMENU_FIGUR::ReadHobbies(const char* fileName) {
  if (hobbies.Read(fileName)) return true;
  LOG_Write(nullptr, LOG_ERROR, "Zorbelix Scrmenu_figur: could not open 'hobbies.ini'");
  LOG_Write(nullptr, LOG_WARNING, "Zorbelix Scrmenu_figur: Hobbylist not ready!");
  return false;
}

void SCRMENU_FIGUR::SetFont(KORFONT_BASE* newFont) {
  font = newFont;
  RequestRedraw();
}

void SCRMENU_FIGUR::SetOwnFigure(ZORBFIGUR* figure) {
  // Tested before own is overwritten, so a card showing the leaving own figure is cleared.
  if (figure == nullptr) {
    if (shownFigure == own) ClearFigure();
    privateFlag = false;
  }
  own = figure;
  RequestRedraw();
}

void SCRMENU_FIGUR::ShowFigure(ZORBFIGUR* figure) {
  // Unfold returns at once when the menu is already open or opening, so the sound plays only when
  // it starts to move.
  Unfold();
  shownFigure = figure;
  TakePicture();
  RequestRedraw();
}

void SCRMENU_FIGUR::ClearFigure() {
  // The photo is freed with the figure, so a later Compose cannot paste a stale picture.
  shownFigure = nullptr;
  GFXOBJ16_Clear(&photo);
  RequestRedraw();
}

void SCRMENU_FIGUR::Refresh() {
  TakePicture();
  RequestRedraw();
}

void SCRMENU_FIGUR::SetPrivateFlag(bool on) {
  privateFlag = on;
  RequestRedraw();
}

void SCRMENU_FIGUR::Unfold() {
  // Checking the target stops repeated calls from replaying sound 5.
  if (Target() == Place().otherSize) return;
  Open();
  Play(ZORBELIX_FX_FIGUREMENU);
}

void SCRMENU_FIGUR::Fold() {
  if (Target() == Place().startSize) return;
  Close();
  Play(ZORBELIX_FX_FIGUREMENU);
}

SCRMENU_RESULT SCRMENU_FIGUR::Hit(int16_t x, int16_t y) {
  if (!Covers(x, y)) return SCRMENU_MISSED;
  if (Moving()) return SCRMENU_Taken(SCRMENU_ID_FIGUR);
  if (!IsOpen()) {
    if (x > kFoldedTabLeft && y > kTabTop && y < kTabBottom) Unfold();
    return SCRMENU_Taken(SCRMENU_ID_FIGUR);
  }
  if (Inside(kTab, x, y)) {
    Fold();
    return SCRMENU_Taken(SCRMENU_ID_FIGUR);
  }
  // With no figure shown, only the quit row gives an entry.
  if (shownFigure == nullptr) {
    return Inside(kQuitRow, x, y) ? SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, 0, SCRMENU_FIGUR_QUIT)
                                  : SCRMENU_Taken(SCRMENU_ID_FIGUR);
  }
  return shownFigure == own ? HitOwn(x, y) : HitOther(x, y);
}

SCRMENU_RESULT SCRMENU_FIGUR::HitOwn(int16_t x, int16_t y) const {
  if (Inside(kStatScale, x, y)) {
    const int16_t row = static_cast<int16_t>((y - kStatScale.y) / kStatRowStep);
    const int16_t point = static_cast<int16_t>((x - kStatScale.x) / kStatPointStep);
    // Keeps clicks that fall in the gaps between points from giving a stat entry.
    const bool onPoint = (y - kStatScale.y) % kStatRowStep < kStatPoint && (x - kStatScale.x) % kStatPointStep < kStatPoint;
    if (onPoint && row < FIGUR_STATS && point <= 9) {
      LOG_Write(nullptr, LOG_INFO, "Zorbelix Scrmenu_figur: Click in Menu");
      return SCRMENU_Entry(SCRMENU_ID_FIGUR, row, point, SCRMENU_FIGUR_STAT);
    }
  }
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Scrmenu_figur: Check for Hobbies");
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Scrmenu_figur: Click x: %d y: %d", x, y);
  const auto id = static_cast<int16_t>(shownFigure->GetID());
  if (Inside(kHobbyArea, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, 0, SCRMENU_FIGUR_HOBBIES);
  if (Inside(kQuitRow, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, 0, SCRMENU_FIGUR_QUIT);
  if (Inside(kUseOwnRow, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, id, SCRMENU_FIGUR_USE);
  if (Inside(kDiscard, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, id, SCRMENU_FIGUR_DISCARD);
  if (Inside(kLookRow, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, id, SCRMENU_FIGUR_LOOK);
  return SCRMENU_Taken(SCRMENU_ID_FIGUR);
}

SCRMENU_RESULT SCRMENU_FIGUR::HitOther(int16_t x, int16_t y) const {
  const auto id = static_cast<int16_t>(shownFigure->GetID());
  if (Inside(kPrivateRow, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, id, SCRMENU_FIGUR_PRIVATE);
  if (Inside(kGiveRow, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, id, SCRMENU_FIGUR_GIVE);
  if (Inside(kUseOnRow, x, y)) return SCRMENU_Entry(SCRMENU_ID_FIGUR, 0, id, SCRMENU_FIGUR_USE);
  return SCRMENU_Taken(SCRMENU_ID_FIGUR);
}

void SCRMENU_FIGUR::TakePicture() {
  // Cleared first, so a null figure leaves no photo. Example: ID 42 loads "gfx\42.gro"; if the
  // load fails, a 70 x 90 portrait is drawn instead.
  GFXOBJ16_Clear(&photo);
  if (shownFigure == nullptr) return;
  char name[32];
  std::snprintf(name, sizeof name, "gfx\\%d.gro", static_cast<int>(shownFigure->GetID()));
  LOG_Printf(nullptr, LOG_INFO, "Photo load: %s", name);
  if (GFXOBJ16_Load(&photo, name, 0) != 0) MakePortrait();
}

void SCRMENU_FIGUR::MakePortrait() {
  if (GFXOBJ16_Create(&photo, 0, 0, SCRMENU_PORTRAIT_WIDTH, SCRMENU_PORTRAIT_HEIGHT, 0) != 0) return;
  SCRMENU_DrawPortrait(*shownFigure, loader, &photo);
}

void SCRMENU_FIGUR::Write(GFXOBJ16* canvas, int16_t x, int16_t y, const char* text, int16_t width) const {
  // Without a font no text is drawn, but the rest of the card still is.
  if (font != nullptr) KORFONT_DrawFitted(*font, canvas, x, y, kInk, text, width);
}

// Uses only the background, so the photo and texts never change which pixels count as solid.
bool SCRMENU_FIGUR::Solid(int16_t px, int16_t py) const { return Opaque(Background(), px, py); }

void SCRMENU_FIGUR::Compose(GFXOBJ16* canvas) {
  Paste(Background(), canvas, 0, 0);
  if (shownFigure == nullptr) return;
  LOG_Write(nullptr, LOG_INFO, "Zorbelix FIGURMENU: So far..");
  Paste(&photo, canvas, kPhotoX, kPhotoY);
  Write(canvas, kNameX, kNameY, shownFigure->Name(), kTextWidth);
  Write(canvas, kNameX, kTownY, shownFigure->HomeTown(), kTextWidth);
  char number[16];
  std::snprintf(number, sizeof number, "%d", shownFigure->GetAttributeB());
  Write(canvas, kAttributeX, kAttributeY, number, kAttributeWidth);
  for (int16_t row = 0; row < FIGUR_STATS; ++row) {
    // Values are clamped to the ten points; a stat of 12 puts its marker at x 100 + 9 * 9 = 181.
    const int16_t value = std::clamp<int16_t>(shownFigure->Stat(row), 0, 9);
    Paste(LibraryPicture(kMarkerPicture), canvas, static_cast<int16_t>(kMarkerX + kStatPointStep * value),
          static_cast<int16_t>(kMarkerY + kStatRowStep * row));
  }
  for (int32_t i = 0; i < FIGUR_HOBBIES; ++i) {
    Write(canvas, kHobbyX, kHobbyY[i], hobbies.Name(shownFigure->Hobby(i)), kHobbyWidth);
  }
  if (ShowingOwn()) {
    ComposeOwn(canvas);
  } else {
    ComposeOther(canvas);
  }
}

void SCRMENU_FIGUR::ComposeOwn(GFXOBJ16* canvas) const {
  // No item picture when the figure holds none (-1) or the loader has no item library.
  if (shownFigure->HeldItemNumber() == -1 || loader->Items() == nullptr) return;
  Paste(loader->Items()->Object(shownFigure->HeldItemType()), canvas, kItemX, kItemY);
}

void SCRMENU_FIGUR::ComposeOther(GFXOBJ16* canvas) const {
  if (privateFlag) Paste(LibraryPicture(kPrivateMarkPicture), canvas, kPrivateMarkX, kPrivateMarkY);
  // The two match numbers need an own figure to compare against.
  if (own == nullptr) return;
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(own->HobbyMatch(*shownFigure)));
  Write(canvas, kHobbyMatchX, kMatchY, number, kMatchWidth);
  std::snprintf(number, sizeof number, "%d", static_cast<int>(own->StatMatch(*shownFigure)));
  Write(canvas, kStatMatchX, kMatchY, number, kMatchWidth);
}
