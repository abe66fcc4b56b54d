/*
 * Owns the four screen panels and the input line picture: Init creates and loads them, and the
 * destructor deletes them. Most methods check a panel pointer for null, so before Init they do
 * nothing or return a neutral value. Step, Moving and NeedsRedraw visit every panel. Draw paints
 * on-air, face, chat, then figure, so later panels overlap earlier ones. Hit asks them in the
 * reverse order, so the panel drawn on top takes a click first. MapArea builds the free map
 * rectangle from each panel's target size.
 */
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/glbctrl.h"
#include "zorbelix_client/client/src/menus/scrmenu_chat.h"
#include "zorbelix_client/client/src/menus/scrmenu_face.h"
#include "zorbelix_client/client/src/menus/scrmenu_figur.h"

namespace {

// File table entries of the panel libraries.
constexpr int16_t kFaceLibrary = 5, kFigurLibrary = 6, kChatLibrary = 7, kOnAirLibrary = 8;
// On-air panel at (0, 320), 100 x 75, sliding in from the left edge; 0 columns show closed and 100
// open.
constexpr SCRMENU_PLACE kOnAirPlace{0, 320, 100, 75, SCRMENU_SLIDE_FROM_LEFT, 0, 100};
constexpr const char* kHobbyFile = "hobbies.ini";

}  // namespace

SCRMENU_CTRL::SCRMENU_CTRL(GLOBAL_CONTROL_BASE* control, GFXOBJ16* target, GLOB_LOADER* loader)
    : control(control), target(target), loader(loader) {
  // Initialised here so the destructor's GFXOBJ16_Clear has a defined picture even when Init never
  // reached the Create.
  GFXOBJ16_Init(&inputPicture);
}

// Deleting a null pointer does nothing, so this works before Init and after an Init that stopped
// part way. The chat menu is deleted before the input picture it points at is cleared.
SCRMENU_CTRL::~SCRMENU_CTRL() {
  delete face;
  delete chat;
  delete figur;
  delete onAir;
  GFXOBJ16_Clear(&inputPicture);
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Scrmenu_ctrl: Object destroyed: OK");
}

// The sound control is set before Load, so the panel has it from its first step. The library file
// name comes from the control's file table entry.
int16_t SCRMENU_CTRL::LoadPanel(SCRMENU* panel, int16_t entry) {
  panel->SetSound(control->soundCtrl);
  return panel->Load(control->GetFileName(entry));
}

// Stops at the first failure with -1. Panels created before the failure stay in their members, and
// the destructor frees them.
int16_t SCRMENU_CTRL::Init() {
  face = BL_NEW SCRMENU_FACE(loader);
  if (face == nullptr) {
    LOG_Write(nullptr, LOG_WARNING, "Zorbelix SCRMENU_CTRL Alloc SCRMENU_FACE failed.");
    return -1;
  }
  if (LoadPanel(face, kFaceLibrary) != 0) return -1;
  chat = BL_NEW SCRMENU_CHAT;
  // A failed text picture logs the same allocation text as a failed allocation.
  if (chat == nullptr || chat->MakeTextPicture() != 0) {
    LOG_Write(nullptr, LOG_WARNING, "Zorbelix SCRMENU_CTRL: Alloc SCRMENU_CHAT failed.");
    return -1;
  }
  if (LoadPanel(chat, kChatLibrary) != 0) return -1;
  // The input picture is created only after the chat panel has loaded. The chat menu then holds it
  // without owning it.
  if (GFXOBJ16_Create(&inputPicture, 0, 0, SCRMENU_INPUT_WIDTH, SCRMENU_INPUT_HEIGHT, 0) != 0) return -1;
  GFXOBJ16_FillAll(&inputPicture, SCRMENU_INPUT_COLOUR);
  chat->SetInputPicture(&inputPicture);
  figur = BL_NEW SCRMENU_FIGUR(loader);
  if (figur == nullptr) {
    LOG_Write(nullptr, LOG_WARNING, "Zorbelix SCRMENU_CTRL: Alloc SCRMENU_FIGUR failed.");
    return -1;
  }
  if (LoadPanel(figur, kFigurLibrary) != 0) return -1;
  // The result is ignored, so a missing hobby file does not fail Init.
  figur->ReadHobbies(kHobbyFile);
  onAir = BL_NEW SCRMENU(kOnAirPlace);
  if (onAir == nullptr) {
    LOG_Write(nullptr, LOG_WARNING, "Zorbelix ONLINE_CTRL: Alloc ONLINE_FIGUR failed.");
    return -1;
  }
  return LoadPanel(onAir, kOnAirLibrary);
}

void SCRMENU_CTRL::SetOwnFigure(ZORBFIGUR* own) {
  if (face != nullptr) face->SetOwnFigure(own);
  if (figur != nullptr) figur->SetOwnFigure(own);
}

void SCRMENU_CTRL::SetTextBox(SIMPLE_TEXTBOX* box) {
  if (chat != nullptr) chat->SetTextBox(box);
}

GFXOBJ16* SCRMENU_CTRL::TextPicture() { return chat != nullptr ? chat->TextPicture() : nullptr; }

void SCRMENU_CTRL::SetFont(KORFONT_BASE* font) {
  if (figur != nullptr) figur->SetFont(font);
}

void SCRMENU_CTRL::Step() {
  // Logs once for every step the chat menu is still moving.
  if (chat != nullptr && chat->Moving()) LOG_Write(nullptr, LOG_INFO, "Zorbelix SCRMENU: Folding");
  // The casts give the braced list a single element type, SCRMENU*.
  for (SCRMENU* panel : {static_cast<SCRMENU*>(face), static_cast<SCRMENU*>(chat), static_cast<SCRMENU*>(figur), onAir}) {
    if (panel != nullptr) panel->Step();
  }
}

bool SCRMENU_CTRL::Moving() const {
  for (const SCRMENU* panel : {static_cast<const SCRMENU*>(face), static_cast<const SCRMENU*>(chat),
                               static_cast<const SCRMENU*>(figur), static_cast<const SCRMENU*>(onAir)}) {
    if (panel != nullptr && panel->Moving()) return true;
  }
  return false;
}

bool SCRMENU_CTRL::ChatMoving() const { return chat != nullptr && chat->Moving(); }

bool SCRMENU_CTRL::NeedsRedraw() const {
  for (const SCRMENU* panel : {static_cast<const SCRMENU*>(face), static_cast<const SCRMENU*>(chat),
                               static_cast<const SCRMENU*>(figur), static_cast<const SCRMENU*>(onAir)}) {
    if (panel != nullptr && panel->NeedsRedraw()) return true;
  }
  return false;
}

void SCRMENU_CTRL::Draw() {
  for (SCRMENU* panel : {onAir, static_cast<SCRMENU*>(face), static_cast<SCRMENU*>(chat), static_cast<SCRMENU*>(figur)}) {
    if (panel != nullptr) panel->Draw(target);
  }
}

// A result whose menu is SCRMENU_NONE means the panel did not take the point, so the next one is
// asked. The on-air panel only takes the click, with no entry.
SCRMENU_RESULT SCRMENU_CTRL::Hit(int16_t x, int16_t y) {
  if (figur == nullptr) return SCRMENU_MISSED;
  SCRMENU_RESULT result = figur->Hit(x, y);
  if (result.menu == SCRMENU_NONE) result = chat->Hit(x, y);
  if (result.menu == SCRMENU_NONE) result = face->Hit(x, y);
  if (result.menu == SCRMENU_NONE && onAir->Covers(x, y)) result = SCRMENU_Taken(SCRMENU_ID_ONAIR);
  return result;
}

int16_t SCRMENU_CTRL::ToggleChatFold() { return chat != nullptr ? chat->ToggleFold() : 0; }

int16_t SCRMENU_CTRL::SwitchChatHeight() { return chat != nullptr ? chat->SwitchHeight() : 0; }

// Uses target sizes, not the sizes shown now. Example: chat 169, face 118, figure 60, on-air 0
// give left 0, top 169, right 740, bottom 482, so the rectangle is (0, 169, 740, 313).
GFXRECT SCRMENU_CTRL::MapArea() const {
  constexpr int16_t kScreenWidth = 800, kScreenHeight = 600;
  const int16_t left = onAir != nullptr ? onAir->Target() : 0;
  const int16_t top = chat != nullptr ? chat->Target() : 0;
  const int16_t right = static_cast<int16_t>(kScreenWidth - (figur != nullptr ? figur->Target() : 0));
  const int16_t bottom = static_cast<int16_t>(kScreenHeight - (face != nullptr ? face->Target() : 0));
  return {left, top, static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
}

int16_t SCRMENU_CTRL::InputX() const { return SCRMENU_CHAT::InputX(); }

// 48 - 42 = 6, the folded input line's y.
int16_t SCRMENU_CTRL::InputY() const { return chat != nullptr ? chat->InputY() : SCRMENU_CHAT_FOLDED - 42; }

void SCRMENU_CTRL::ShowFigure(ZORBFIGUR* figure) {
  if (figur != nullptr) figur->ShowFigure(figure);
}

ZORBFIGUR* SCRMENU_CTRL::ShownFigure() const { return figur != nullptr ? figur->ShownFigure() : nullptr; }

void SCRMENU_CTRL::ClearFigure() {
  if (figur != nullptr) figur->ClearFigure();
}

void SCRMENU_CTRL::RefreshFigure() {
  if (figur != nullptr) figur->Refresh();
}

void SCRMENU_CTRL::OpenFigureMenu() {
  if (figur != nullptr) figur->Unfold();
}

void SCRMENU_CTRL::CloseFigureMenu() {
  if (figur != nullptr) figur->Fold();
}

bool SCRMENU_CTRL::FigureMenuOpen() const {
  // Compares the target, so this is true while the menu is still unfolding.
  return figur != nullptr && figur->Target() == figur->Place().otherSize;
}

bool SCRMENU_CTRL::PrivateFlag() const { return figur != nullptr && figur->PrivateFlag(); }

void SCRMENU_CTRL::SetPrivateFlag(bool on) {
  if (figur != nullptr) figur->SetPrivateFlag(on);
}

void SCRMENU_CTRL::OpenOnAir() {
  if (onAir != nullptr) onAir->Open();
}

void SCRMENU_CTRL::CloseOnAir() {
  if (onAir != nullptr) onAir->Close();
}

bool SCRMENU_CTRL::OnAirOpen() const { return onAir != nullptr && onAir->Target() == onAir->Place().otherSize; }
