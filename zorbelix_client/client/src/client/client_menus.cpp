// What the screen menus' entries do during a visit: the face menu's expressions, the figure menu's
// actions on the own or the shown figure, and the chat menu's folding with the map's view offset.
#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// ZBXMSG_HOBBY kinds.
constexpr int16_t kHobbyKindStat = 1;

}  // namespace

// A miss does nothing. Face menu entry 0 sends no expression; entry n sends expression n-1, so
// entry 3 sends expression 2, after a click sound. Chat menu entries other than fold and height do
// nothing.
void CLIENT::MenuClicked(const SCRMENU_RESULT& result) {
  if (!result.hit) return;
  switch (result.menu) {
    case SCRMENU_ID_FACE:
      if (result.entry < 1) return;
      PlaySound(ZORBELIX_FX_CLICK);
      return SendExpression(static_cast<int16_t>(result.entry - 1));
    case SCRMENU_ID_FIGUR: return FigureMenuAction(result);
    case SCRMENU_ID_CHAT:
      // Both chat entries change the free map area and then scroll the own figure back into its
      // middle.
      if (result.entry == SCRMENU_CHAT_FOLD) return ToggleChatFold();
      if (result.entry == SCRMENU_CHAT_HEIGHT) return SwitchChatHeight();
      return;
    default: return;
  }
}

void CLIENT::FigureMenuAction(const SCRMENU_RESULT& result) {
  // The hobbies action plays no click sound and only sets hobbyWindowRequested_; the window is
  // opened wherever that flag is read.
  if (result.action != SCRMENU_FIGUR_HOBBIES) PlaySound(ZORBELIX_FX_CLICK);
  switch (result.action) {
    case SCRMENU_FIGUR_STAT: return SetStat(result.entry, result.value);
    case SCRMENU_FIGUR_HOBBIES:
      hobbyWindowRequested_ = true;
      return;
    case SCRMENU_FIGUR_QUIT:
      LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Quit Window requested!");
      return RequestWindow(CLIENT_WINDOW_QUIT);
    // Give, use and discard break out of the switch instead of returning, so only these three
    // reach the card refresh and sceneChanged_ below.
    case SCRMENU_FIGUR_GIVE:
      LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Give Obj!");
      GiveItem(result.value, true);
      break;
    case SCRMENU_FIGUR_PRIVATE:
      LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Privatkanal!");
      // While a private channel is open, this entry closes it whatever figure the menu names;
      // otherwise it opens one with result.value as partner.
      if (privateFlag_) {
        LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Abort Privatkanal!");
        return SetPrivate(false);
      }
      return SetPrivate(true, result.value);
    case SCRMENU_FIGUR_USE:
      LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Use Obj!");
      UseItem();
      break;
    case SCRMENU_FIGUR_DISCARD:
      LOG_Write(nullptr, LOG_INFO, "ZorbelixClient: Trash Obj!");
      DiscardItem();
      break;
    case SCRMENU_FIGUR_LOOK: return OpenLookWindow();
    default: return;
  }
  // The card shows the held item.
  menus_->RefreshFigure();
  sceneChanged_ = true;
}

// Out-of-range stats and calls without an own figure are ignored. The player data is set first so
// that ApplyPlayerStats copies the new value into the figure. The value then goes to the server as
// a kind 1 hobby message.
void CLIENT::SetStat(int16_t stat, int16_t value) {
  if (!ownFigure_ || stat < 0 || stat >= kPlayerStats) return;
  player_->SetStat(stat, value);
  ApplyPlayerStats();
  SendHobby(kHobbyKindStat, stat, value);
  menus_->RefreshFigure();
}

void CLIENT::SetPrivate(bool on, int32_t partner) {
  privateFlag_ = on;
  privatePartner_ = on ? partner : 0;
  // The partner's name is copied when the channel opens, so PartnerName can still give it after
  // the partner leaves the layer; a partner not on the layer leaves the name empty.
  const ZORBFIGUR* figure = on ? objects_->FindFigure(partner) : nullptr;
  privatePartnerName_ = figure ? figure->Name() : "";
  if (on) {
    LOG_Printf(nullptr, LOG_INFO, "PrivateChat %ld from %ld", static_cast<long>(partner), static_cast<long>(OwnId()));
  }
  if (menus_) menus_->SetPrivateFlag(on);
}

// A figure on the layer names itself. Otherwise only the private partner's stored name is used,
// and only if it is not empty. Null makes OnChat show the line as a normal chat line.
const char* CLIENT::PartnerName(int32_t partner) const {
  if (const ZORBFIGUR* figure = objects_->FindFigure(partner)) return figure->Name();
  return partner == privatePartner_ && !privatePartnerName_.empty() ? privatePartnerName_.c_str() : nullptr;
}

// The own figure comes back to the middle of what the chat menu leaves of the map.
void CLIENT::ToggleChatFold() {
  menus_->ToggleChatFold();
  ScrollToOwnFigure();
}

void CLIENT::SwitchChatHeight() {
  menus_->SwitchChatHeight();
  ScrollToOwnFigure();
}

void CLIENT::ForgetShownFigure(const ZORBFIGUR* figure) {
  // Only clears the card and closes the figure menu when they show this very figure; null does
  // nothing.
  if (!menus_ || !figure || menus_->ShownFigure() != figure) return;
  menus_->ClearFigure();
  menus_->CloseFigureMenu();
}
