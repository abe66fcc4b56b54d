/*
 * Implements the chat panel, which slides down from the top edge between a folded, a low and a
 * high height. ToggleFold and SwitchHeight choose the target and return the view offset that the
 * map should use. Hit tests a click against fixed button rectangles chosen by the current height.
 * Compose stacks the background picture, the text box drawn into its own picture, and the input
 * line picture. The background, and with it the solid test, switches to library picture 1 while
 * the panel is folded.
 */
#include "zorbelix_client/client/src/menus/scrmenu_chat.h"

#include "engine/frame/src/textbox.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

constexpr SCRMENU_PLACE kPlace{0, 0, 600, 300, SCRMENU_SLIDE_DOWN, SCRMENU_CHAT_FOLDED, SCRMENU_CHAT_LOW};
constexpr int16_t kTextX = 20, kTextY = 0;
constexpr int16_t kInputRow = 258;
constexpr int16_t kHighOffset = 200;
constexpr int16_t kFoldedLeft = 55, kFoldedRight = 502;

// The click areas of one height: the input bar, its small field and the two buttons.
struct CHAT_AREAS {
  GFXRECT bar, field, fold, height;
};
// A folded panel has no input bar or field, only its two buttons.
constexpr CHAT_AREAS kFoldedAreas{{0, 0, 0, 0}, {0, 0, 0, 0}, {518, 0, 12, 21}, {543, 0, 12, 21}};
constexpr CHAT_AREAS kLowAreas{{54, 123, 447, 19}, {84, 143, 18, 20}, {518, 123, 12, 21}, {543, 123, 12, 21}};
constexpr CHAT_AREAS kHighAreas{{54, 254, 447, 19}, {84, 274, 18, 20}, {516, 252, 12, 21}, {542, 252, 12, 21}};

bool Inside(const GFXRECT& r, int16_t x, int16_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

SCRMENU_CHAT::SCRMENU_CHAT() : SCRMENU(kPlace) { GFXOBJ16_Init(&textPicture); }

SCRMENU_CHAT::~SCRMENU_CHAT() { GFXOBJ16_Clear(&textPicture); }

int16_t SCRMENU_CHAT::MakeTextPicture() {
  return GFXOBJ16_Create(&textPicture, 0, 0, SCRMENU_TEXT_WIDTH, SCRMENU_TEXT_HEIGHT, 0);
}

void SCRMENU_CHAT::SetTextBox(SIMPLE_TEXTBOX* box) {
  textBox = box;
  RequestRedraw();
}

// The offset follows the target rather than the shown size, so the map moves as soon as the high
// height is chosen.
int16_t SCRMENU_CHAT::ViewOffset() const { return Target() == SCRMENU_CHAT_HIGH ? kHighOffset : 0; }

int16_t SCRMENU_CHAT::ToggleFold() {
  if (Target() > SCRMENU_CHAT_FOLDED) {
    Close();
  } else {
    // The panel reopens at the height that was chosen last.
    MoveTo(lastHeight);
  }
  return ViewOffset();
}

int16_t SCRMENU_CHAT::SwitchHeight() {
  // A height change is ignored while the panel is moving.
  if (Moving()) return ViewOffset();
  if (!IsOpen()) {
    lastHeight = SCRMENU_CHAT_LOW;
  } else {
    // An open panel alternates between the low and the high height. A closed panel always opens
    // low.
    lastHeight = Shown() == SCRMENU_CHAT_LOW ? SCRMENU_CHAT_HIGH : SCRMENU_CHAT_LOW;
  }
  MoveTo(lastHeight);
  return ViewOffset();
}

SCRMENU_RESULT SCRMENU_CHAT::Hit(int16_t x, int16_t y) {
  if (!Covers(x, y)) return SCRMENU_MISSED;
  // While the panel moves, a click is kept from the map but selects no entry.
  if (Moving()) return SCRMENU_Taken(SCRMENU_ID_CHAT);
  const CHAT_AREAS& areas = !IsOpen() ? kFoldedAreas : Shown() == SCRMENU_CHAT_HIGH ? kHighAreas : kLowAreas;
  if (Inside(areas.fold, x, y)) return SCRMENU_Entry(SCRMENU_ID_CHAT, SCRMENU_CHAT_FOLD);
  if (Inside(areas.height, x, y)) return SCRMENU_Entry(SCRMENU_ID_CHAT, SCRMENU_CHAT_HEIGHT);
  // A click on the folded strip between columns 55 and 502 (both included) opens the panel.
  if (!IsOpen() && x >= kFoldedLeft && x <= kFoldedRight) {
    MoveTo(lastHeight);
    Play(ZORBELIX_FX_CHATMENU);
  }
  // Anything else, the input bar and its field included, belongs to the input line.
  return SCRMENU_Taken(SCRMENU_ID_CHAT);
}

bool SCRMENU_CHAT::OverText(int16_t x, int16_t y) const {
  // With the panel at y 0, a screen row counts only within the shown rows. The hidden rows are
  // added to get the panel picture row.
  if (!IsOpen() || y < 0 || y >= Shown()) return false;
  const GFXRECT text{kTextX, kTextY, SCRMENU_TEXT_WIDTH, SCRMENU_TEXT_HEIGHT};
  return Inside(text, x, static_cast<int16_t>(y + HiddenRows()));
}

bool SCRMENU_CHAT::NeedsRedraw() const {
  // A changed text box also forces a redraw, even with the panel's own flag clear.
  return SCRMENU::NeedsRedraw() || (textBox != nullptr && textBox->Changed() != 0);
}

GFXOBJ16* SCRMENU_CHAT::Background(int16_t* top) const {
  GFXOBJ16* folded = LibraryPicture(1);
  if (Shown() <= SCRMENU_CHAT_FOLDED && folded != nullptr) {
    *top = static_cast<int16_t>(Place().height - folded->height);
    return folded;
  }
  *top = 0;
  return LibraryPicture(0);
}

bool SCRMENU_CHAT::Solid(int16_t px, int16_t py) const {
  int16_t top = 0;
  GFXOBJ16* background = Background(&top);
  // The panel row is moved into the background's own rows before the pixel is read.
  return Opaque(background, px, static_cast<int16_t>(py - top));
}

void SCRMENU_CHAT::Compose(GFXOBJ16* canvas) {
  // The row is known only after Background has run: it is not taken in the same call.
  int16_t top = 0;
  GFXOBJ16* background = Background(&top);
  Paste(background, canvas, 0, top);
  if (textBox != nullptr && textPicture.surface != nullptr) {
    // The text picture is cleared to the colour key before the box draws, so only the text covers
    // the background.
    GFXOBJ16_FillAll(&textPicture, 0);
    textBox->Draw();
    Paste(&textPicture, canvas, kTextX, kTextY);
  }
  // The input line is pasted last and opaque at row 258, over whatever lies beneath it.
  Paste(inputPicture, canvas, InputX(), kInputRow, true);
}
