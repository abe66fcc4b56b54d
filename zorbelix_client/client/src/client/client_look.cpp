// The look window of a visit: opened from "Aussehen" on the own figure's card, it covers the screen
// until ok or cancel. Ok sends a body-part message for each changed part; the server stores it and
// sends it back to every client on the layer, this one included, where it exchanges the part.
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/login/look_change.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/pages/whobbyselect.h"
#include "zorbelix_client/client/src/pages/wlookselect.h"

static_assert(LOOKPART_COUNT == kLookParts, "the window's parts are the parts sent");

void CLIENT::OpenLookWindow() {
  if (!ownFigure_) return;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Look Window requested!");
  // A requester window or the hobby window gives way to the look window.
  CloseWindow();
  CloseHobbyWindow();
  CloseLookWindow();
  int16_t parts[kLookParts];
  for (int16_t part = 0; part < kLookParts; ++part) parts[part] = ownFigure_->PartNumber(part);
  lookWindow_ = BL_NEW WM_WLOOKSELECT(control_, screen_, parts, ownFigure_->GetSex());
  if (!lookWindow_ || lookWindow_->InitResult() != 0) {
    LOG_Write(nullptr, LOG_ERROR, "ZorbelixClient: look_window konnte nicht angelegt werden.");
    delete lookWindow_;
    lookWindow_ = nullptr;
    return;
  }
  openWindow_ = CLIENT_WINDOW_LOOK;
  pageWindowChanged_ = true;
}

void CLIENT::LookWindowClicked(int16_t x, int16_t y) {
  const int16_t choice = lookWindow_->Click(x, y);
  pageWindowChanged_ = true;
  if (choice == PAGEWIN_OK) TakeLook(*lookWindow_);
  if (choice == PAGEWIN_OK || choice == PAGEWIN_CANCEL) CloseLookWindow();
}

void CLIENT::TakeLook(const WM_WLOOKSELECT& window) {
  // The own figure may have left the layer while the window was open.
  if (!ownFigure_) return;
  int16_t before[kLookParts], after[kLookParts];
  for (int16_t part = 0; part < kLookParts; ++part) {
    before[part] = ownFigure_->PartNumber(part);
    after[part] = window.Part(part);
  }
  for (const ZBXM_BODYPART& change : LOOKCHANGE_Build(OwnId(), before, after)) {
    LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Body part %d: %d", change.part, change.number);
    Send(ZBXMSG_BODYPART, change);
  }
}

void CLIENT::CloseLookWindow() {
  if (!lookWindow_) return;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Delete Look Screen...");
  delete lookWindow_;
  lookWindow_ = nullptr;
  if (openWindow_ == CLIENT_WINDOW_LOOK) openWindow_ = CLIENT_WINDOW_NONE;
  LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Look Screen deleted");
  if (map_) map_->SetRedraw();
  fullRedraw_ = true;
}

PAGE_WINDOW* CLIENT::PageWindow() const {
  if (openWindow_ == CLIENT_WINDOW_HOBBY) return hobbyWindow_;
  if (openWindow_ == CLIENT_WINDOW_LOOK) return lookWindow_;
  return nullptr;
}
