// The hobby window of a visit: opened from the figure menu once the own figure's info is known, it
// covers the screen until ok (the changed hobbies are taken and sent) or cancel.
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/pages/whobbyselect.h"

namespace {

// ZBXMSG_HOBBY kinds.
constexpr int16_t kHobbyKindHobby = 0;

}  // namespace

void CLIENT::OpenHobbyWindow() {
  hobbyWindowRequested_ = false;
  CloseHobbyWindow();
  if (!figureInfoReceived_) return;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Read hobbies...");
  for (int i = 0; i < kPlayerHobbies; ++i) registration_.hobbies[i + 1] = static_cast<int16_t>(player_->Hobby(i));
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Succesfull");
  // A requester window or the look window gives way to the hobby window.
  CloseWindow();
  CloseLookWindow();
  hobbyWindow_ = BL_NEW WM_WHOBBYSELECT(control_, screen_, &registration_.hobbies[1]);
  if (!hobbyWindow_ || hobbyWindow_->InitResult() != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZorbelixClient: hobby_window konnte nicht angelegt werden.");
    delete hobbyWindow_;
    hobbyWindow_ = nullptr;
    return;
  }
  openWindow_ = CLIENT_WINDOW_HOBBY;
  pageWindowChanged_ = true;
}

void CLIENT::HobbyWindowClicked(int16_t x, int16_t y) {
  const int16_t choice = hobbyWindow_->Click(x, y);
  pageWindowChanged_ = true;
  if (choice == PAGEWIN_OK) TakeHobbies(hobbyWindow_->Hobbies());
  if (choice == PAGEWIN_OK || choice == PAGEWIN_CANCEL) CloseHobbyWindow();
}

void CLIENT::TakeHobbies(const int16_t* hobbies) {
  bool changed = false;
  for (int i = 0; i < kPlayerHobbies; ++i) {
    registration_.hobbies[i + 1] = hobbies[i];
    if (player_->Hobby(i) == hobbies[i]) continue;
    player_->SetHobby(i, hobbies[i]);
    SendHobby(kHobbyKindHobby, static_cast<int16_t>(i), hobbies[i]);
    changed = true;
  }
  if (changed) ApplyPlayerStats();
  menus_->RefreshFigure();
}

void CLIENT::CloseHobbyWindow() {
  if (!hobbyWindow_) return;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Delete Hobby Screen...");
  delete hobbyWindow_;
  hobbyWindow_ = nullptr;
  if (openWindow_ == CLIENT_WINDOW_HOBBY) openWindow_ = CLIENT_WINDOW_NONE;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Hobby Screen deleted");
  if (map_) map_->SetRedraw();
  fullRedraw_ = true;
}
