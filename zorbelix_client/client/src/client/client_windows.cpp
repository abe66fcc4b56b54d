// The modal windows of a visit: opening a requested window, closing it, its time-outs and what each
// button of each window does.
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/gfx/src/txt/korfontctrl.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_window_seam.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"

namespace {

// Buttons of the give request window.
constexpr int16_t kGiveSwap = 2, kGiveDelete = 3, kGiveRefuse = 4;

}  // namespace

// The request is taken and cleared first, and any open window is closed. If making the window
// fails, the request is lost and no window is open.
void CLIENT::OpenRequestedWindow() {
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Client: Start Window");
  const int16_t number = requestedWindow_;
  requestedWindow_ = CLIENT_WINDOW_NONE;
  CloseWindow();
  // The window library logs a window that cannot be made.
  window_ = CLIENT_MakeWindow(number, screen_, fonts_->GetFont(0), windowData_, GiverName());
  if (!window_) return;
  // The open tick is what CheckWindowTimeouts measures from.
  windowOpenTick_ = TIMING_Ticks();
  openWindow_ = number;
  // A result belongs to the poll shown before it; a later result without a new poll opens nothing.
  if (number == CLIENT_WINDOW_POLL) windowData_.pollShown = true;
  if (number == CLIENT_WINDOW_POLLRESULT) windowData_.pollShown = false;
  fullRedraw_ = true;
}

void CLIENT::OpenWindowWhenFree() {
  // A request waits while another window is open or the map is loading. RunFrame and StepOffline
  // check it every step.
  if (requestedWindow_ != CLIENT_WINDOW_NONE && openWindow_ == CLIENT_WINDOW_NONE && !map_->Loading()) {
    OpenRequestedWindow();
  }
}

void CLIENT::CloseWindow() {
  if (openWindow_ == CLIENT_WINDOW_NONE) return;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Delete Window Screen...");
  CLIENT_DeleteWindow(window_);
  window_ = nullptr;
  openWindow_ = CLIENT_WINDOW_NONE;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Window Screen deleted");
  // The map is marked for redrawing, so the area the window covered is painted again.
  if (map_) map_->SetRedraw();
  fullRedraw_ = true;
}

void CLIENT::WindowClicked(int16_t x, int16_t y) {
  const int16_t button = CLIENT_ClickWindow(window_, x, y);
  if (button >= 0) WindowResult(button);
}

void CLIENT::CheckWindowTimeouts() {
  // The unsigned difference stays right when the tick counter wraps.
  const uint32_t open = TIMING_Ticks() - windowOpenTick_;
  if (openWindow_ == CLIENT_WINDOW_POLL && open >= static_cast<uint32_t>(windowData_.poll.displayMs)) CloseWindow();
  // The music window closes after 20000 ms without a choice. No choice is sent when it times out.
  if (openWindow_ == CLIENT_WINDOW_MUSIC && open >= CLIENT_MUSIC_MS) CloseWindow();
}

const char* CLIENT::GiverName() const {
  const ZORBFIGUR* giver = objects_ ? objects_->FindFigure(offeredGiver_) : nullptr;
  return giver ? giver->Name() : nullptr;
}

// Every button's action is followed by closing the window. Only button 0 of the quit window sets
// leave_.
void CLIENT::WindowResult(int16_t button) {
  switch (openWindow_) {
    case CLIENT_WINDOW_QUIT:
      if (button == 0) leave_ = true;
      break;
    case CLIENT_WINDOW_MESSAGE:
      // The message data is emptied once its window is answered.
      windowData_.message = ZBXM_MESSAGEBOX{};
      break;
    case CLIENT_WINDOW_POLL:
      LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Query Result: %d", button);
      Send(ZBXMSG_QUERYANSWER, ZBXM_QUERYANSWER{OwnId(), button});
      break;
    case CLIENT_WINDOW_MUSIC:
      Send(ZBXMSG_MUSICCHOICE, ZBXM_MUSICCHOICE{OwnId(), button});
      break;
    case CLIENT_WINDOW_GIVE:
      AnswerGiveRequest(button);
      break;
    default:
      break;
  }
  CloseWindow();
}

// Button 2 first gives the held item to the giver, then accepts. Button 3 accepts without giving.
// Example: button 3 sends ACCEPTITEM, holds the offered type with number 0, and clears the offer.
// Other buttons keep the offer.
void CLIENT::AnswerGiveRequest(int16_t button) {
  if (button == kGiveSwap) GiveItem(offeredGiver_, false);
  if (button == kGiveSwap || button == kGiveDelete) {
    Send(ZBXMSG_ACCEPTITEM, ZBXM_ACCEPTITEM{OwnId(), offeredType_});
    HoldItem(0, offeredType_);
    menus_->RefreshFigure();
    LOG_Write(nullptr, LOG_INFO, "Zorbelix CLIENT: Player obj given.");
  }
  if (button == kGiveSwap || button == kGiveDelete || button == kGiveRefuse) offeredType_ = offeredGiver_ = -1;
}
