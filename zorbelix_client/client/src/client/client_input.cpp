// The input callback of a visit: Ctrl, Escape, Enter, typed characters, Backspace, the function keys,
// Page Up / Page Down / End and the mouse wheel (the chat box's scrollback), Up / Down (the chat
// line's history),
// left clicks (the open window first, then the screen menus, then the world) and right clicks
// (walking).
#include "engine/common/src/base/log.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/textbox.h"
#include "engine/platform/plat_messages.h"
#include "engine/tileengine/src/tileengine.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_window_seam.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/login/cominput.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/pages/page_window.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// F1 to F12 are twelve consecutive key codes starting here, so OnKeyUp maps them to 1..12.
constexpr uint32_t kF1 = 112;
constexpr int16_t kLeaveState = 2;  // the frame's result for Escape: the visit ends
// Pixels per map square. For example, screen x 100 with scroll 300 gives (100 + 300) / 64 = square
// 6, and square 6 is sent back as pixel 384.
constexpr int32_t kSquare = 64;
constexpr int16_t kScrollLines = 5;  // lines per Page Up / Page Down in the chat box

bool Has(const BITFLAGS& flags, uint32_t bits) { return BITFLAGS_Test(&flags, bits) != 0; }

}  // namespace

// On key down only Ctrl is tracked; every other key acts when it is released, in OnKeyUp. While
// the map loads, mouse events are dropped, but keys, characters and the wheel still pass.
void CLIENT::OnInput(const IOEVE* event) {
  if (Has(event->kind, IOEVE_KEY_DOWN)) {
    if (event->key == VK_CONTROL) {
      LOG_Write(nullptr, LOG_INFO, "Control ON:");
      controlKey_ = true;
    }
    return;
  }
  if (Has(event->kind, IOEVE_KEY_UP)) return OnKeyUp(event->key);
  if (Has(event->kind, IOEVE_CHARACTER)) return OnCharacter(event->character);
  if (Has(event->kind, IOEVE_WHEEL)) return OnWheel(event);
  if (!Has(event->kind, IOEVE_MOUSE) || map_->Loading()) return;
  const auto x = static_cast<int16_t>(event->x), y = static_cast<int16_t>(event->y);
  if (Has(event->kind, IOEVE_MOVE)) {
    PAGE_WINDOW* pageWindow = PageWindow();
    if (!pageWindow) return CLIENT_HoverWindow(window_, x, y);
    pageWindow->Hover(x, y);
    pageWindowChanged_ = true;
    return;
  }
  // Clicks act on the button release only; a left click goes to the open page window, then to the
  // requester window, and otherwise to the menus and the world.
  if (!Has(event->detail, IOEVE_BUTTON_UP)) return;
  if (Has(event->detail, IOEVE_LEFT)) {
    if (openWindow_ == CLIENT_WINDOW_HOBBY) return HobbyWindowClicked(x, y);
    if (openWindow_ == CLIENT_WINDOW_LOOK) return LookWindowClicked(x, y);
    if (openWindow_ != CLIENT_WINDOW_NONE) return WindowClicked(x, y);
    return ClickWorld(x, y);
  }
  if (Has(event->detail, IOEVE_RIGHT) && openWindow_ == CLIENT_WINDOW_NONE) Walk(x, y);
}

// Escape is checked before the loading test, so it leaves the visit even while the map loads;
// every other key is ignored until loading ends.
void CLIENT::OnKeyUp(uint32_t key) {
  if (key == VK_CONTROL) {
    LOG_Write(nullptr, LOG_INFO, "CONTROL OFF");
    controlKey_ = false;
    return;
  }
  if (key == VK_ESCAPE) return control_->PRGFRAME_SetState(CLIENT_FRAME_ID, kLeaveState);
  if (map_->Loading()) return;
  // For example, key 116 gives 116 - 112 + 1 = 5, which is the gesture.
  if (key >= kF1 && key < kF1 + 12) return OnFunctionKey(key - kF1 + 1);
  if (key == VK_RETURN) return OnEnter();
  if (key == VK_BACK && input_) input_->DeleteLast();
  // Up and Down belong to an open window while there is one.
  if ((key == VK_UP || key == VK_DOWN) && openWindow_ == CLIENT_WINDOW_NONE) return RecallLine(key == VK_UP);
  if (!box_) return;
  // Page Up passes +5 and Page Down -5 to the box's scroll; End jumps back to the newest line.
  if (key == VK_PRIOR) box_->Scroll(kScrollLines);
  if (key == VK_NEXT) box_->Scroll(-kScrollLines);
  if (key == VK_END) box_->ScrollToNewest();
}

// Only the first character after Ctrl was pressed is swallowed, and the flag is cleared with it.
// Codes of 256 and above are dropped because the input line holds 8-bit characters.
void CLIENT::OnCharacter(uint32_t character) {
  if (controlKey_) {
    controlKey_ = false;
    return;
  }
  if (input_ && character < 256) input_->AddChar(static_cast<char>(character));
}

// In find mode the typed text is a name prefix: it is neither sent as chat nor added to the
// history. The input line is cleared in both cases.
void CLIENT::OnEnter() {
  if (box_) box_->ScrollToNewest();
  if (!input_) return;
  if (findFigureMode_) {
    FindFigure(input_->Text());
  } else {
    history_.Add(input_->Text());
    SendChatLine(input_->Text());
  }
  input_->Clear();
}

// F7 and F10 to F12 do nothing. F4 only arms find mode, so the next Enter searches instead of
// chatting.
void CLIENT::OnFunctionKey(uint32_t number) {
  switch (number) {
    case 1: return ToggleChatFold();
    case 2: return SwitchChatHeight();
    case 3: return ShowNames();
    case 4:
      Show("Welchen Zorbeler zeigen?");
      findFigureMode_ = true;
      return;
    case 5: return SendGesture();
    case 6: return TogglePrivateChat();
    case 8: return SetStarrySky(false);
    case 9: return SetStarrySky(true);
    default: return;
  }
}

void CLIENT::ShowNames() {
  Show("Folgende Zorbeler sind in dieser Ebene anwesend:");
  for (const std::string& line : objects_->NameLines()) Show(line.c_str());
}

// Find mode ends first, so a miss also returns Enter to chatting. The flag makes the next walk
// scroll back to the own figure before it moves.
void CLIENT::FindFigure(const char* prefix) {
  findFigureMode_ = false;
  const ZORBFIGUR* figure = objects_->FindFigure(objects_->FindFigureByName(prefix));
  if (!figure) {
    Show("Nicht vorhanden");
    return;
  }
  ScrollToWorld(figure->X(), figure->Y());
  scrollToFigure_ = true;
  Show("OK");
}

// Switching off needs no selection. Switching on needs a selected figure other than the own one.
void CLIENT::TogglePrivateChat() {
  if (privateFlag_) {
    LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Abort Privatkanal!");
    SetPrivate(false);
    Show("Privatchat aus!");
    return;
  }
  if (selectedFigure_ == 0) return Show("Privatchat: Klicke zuerst einen anderen Zorbeler an.");
  if (selectedFigure_ == OwnId()) return Show("Privatchat: Mit Dir selbst geht das nicht.");
  SetPrivate(true, selectedFigure_);
  Show("Privatchat ein!");
}

void CLIENT::SetStarrySky(bool visible) {
  TileEngine* engine = map_->Engine();
  if (!engine) return;
  engine->ShowPlane(0, visible);
  engine->EditorView(1, !visible);
  map_->SetRedraw();
  Show(visible ? "Sternenhimmel wird angezeigt!" : "Sternenhimmel wird ausgeblendet!");
}

// The screen menus take the click before the world objects do. After that, only a click whose
// selection is a figure goes on.
void CLIENT::ClickWorld(int16_t x, int16_t y) {
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Check for Click");
  const SCRMENU_RESULT menu = menus_->Hit(x, y);
  if (menu.menu != SCRMENU_NONE) return MenuClicked(menu);
  const int32_t result = objects_->Click(x, y, map_->ScrollX(), map_->ScrollY());
  const ZORBOBJ* selected = objects_->Selected();
  if (result == ZORBOBJ_CLICK_NOTHING || !selected || selected->Kind() != ZORBOBJ_FIGURE) return;
  ClickFigure(selected->GetID(), result == ZORBOBJ_CLICK_AGAIN);
}

// A repeated click on the same figure only opens the figure menu. On the own figure, the info
// already received is shown, or else requested, with no sound and private chat left as it is. Any
// other figure plays the click sound, is asked for its info and ends private chat.
void CLIENT::ClickFigure(int32_t id, bool again) {
  if (again) {
    if (!menus_->FigureMenuOpen()) menus_->OpenFigureMenu();
    return;
  }
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Get Selectecd Object");
  selectedFigure_ = id;
  if (id == OwnId()) {
    if (figureInfoReceived_) {
      LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Player Info : %d Stat 1:%d", id, player_->Stat(0));
      menus_->ShowFigure(ownFigure_);
    } else {
      SendRequestInfo(id);
    }
    return;
  }
  PlaySound(ZORBELIX_FX_CLICK);
  SendRequestInfo(id);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: RequestFigurInfo for : %d", id);
  SetPrivate(false);
}

// The path is planned locally from the figure's current position. The server is told the pixel
// corner of the square where the walk ends, for example square (6, 3) as (384, 192). If no walk
// started, the current position is sent.
void CLIENT::Walk(int16_t x, int16_t y) {
  if (!ownFigure_) return;
  if (scrollToFigure_) {
    scrollToFigure_ = false;
    ScrollToOwnFigure();
  }
  const auto squareX = static_cast<int16_t>((x + map_->ScrollX()) / kSquare);
  const auto squareY = static_cast<int16_t>((y + map_->ScrollY()) / kSquare);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Walk to %d %d", squareX, squareY);
  ownFigure_->MoveTo(ownFigure_->X(), ownFigure_->Y(), squareX, squareY);
  // The server learns the square the walk ends on; for an exit that is the free square before it,
  // as the exit itself cannot be stood on.
  if (ownFigure_->Moving()) {
    SendMove(ownFigure_->WalkTargetX() * kSquare, ownFigure_->WalkTargetY() * kSquare);
  } else {
    SendMove(ownFigure_->X(), ownFigure_->Y());
  }
}
