// The world messages the client sends: one path from the built record to the server, and the
// user's actions (chat, expression, gesture, walking, figure info, hobbies, item handling).
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/net/src/netmsg.h"
#include "zorbelix_client/client/sharedsource/zbx_iteminfo.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_netapi.h"
#include "zorbelix_client/client/src/figures/figurpics.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/login/chat_line.h"

// A built message goes to the server while flow_ exists. Without it, the number and the unbuilt
// record are kept in offlineSent_. The built message is freed in both cases.
void CLIENT::SendRecord(int32_t number, const std::vector<uint8_t>& record) {
  // The builder fills the header; an empty record means it could not. Such a message is not sent:
  // the server would only count it as a bad one.
  uint32_t length = 0;
  uint8_t* message = record.empty() ? nullptr
                                    : NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()),
                                                       ZBXMSG_MODULE, static_cast<int16_t>(number), &length);
  if (!message) {
    LOG_Write(nullptr, LOG_INFO, "Corrupted MSG.");
    Show("FEHLER: \xDC" "bertragung fehlerhaft.");
    return;
  }
  if (flow_) {
    api_->NETAPI_SendData(address_.GetOwnId(), USR_SERVER, message, length);
  } else {
    offlineSent_.push_back({number, record});
  }
  BL_DebugFreeMem(message);
}

// Gives 0 while there is no player. Every sender below uses it as the sender's id.
int32_t CLIENT::OwnId() const { return player_ ? player_->FigureId() : 0; }

void CLIENT::SendChatLine(const char* line) {
  if (!ownFigure_) return;
  // A partner of 0 makes the line public. Without the private flag, the line is public even when a
  // partner is set.
  const int32_t partner = privateFlag_ ? privatePartner_ : 0;
  ZBXM_CHAT message;
  // A line that CHATLINE_Build rejects is not sent at all.
  if (!CHATLINE_Build(line, ownFigure_->Name(), OwnId(), partner, &message)) return;
  if (partner != 0) {
    LOG_Printf(nullptr, LOG_INFO, "Sending PrivateChat %ld from %ld", static_cast<long>(partner), static_cast<long>(OwnId()));
  } else {
    LOG_Printf(nullptr, LOG_INFO, "Sending Chat :%s", message.text);
  }
  Send(ZBXMSG_CHAT, message);
}

void CLIENT::SendExpression(int16_t expression) {
  if (!ownFigure_) return;
  ownFigure_->SetExpression(expression);
  // The own figure shows the expression at once, without waiting for the server.
  ownFigure_->RequestRedraw();
  Send(ZBXMSG_FACE, ZBXM_FACE{OwnId(), expression});
}

void CLIENT::SendGesture() {
  if (!ownFigure_) return;
  // A walking figure gestures in its walking pose. Every other pose gets the standing gesture.
  ownFigure_->SetPose(ownFigure_->GetPose() == FIGUR_WALK ? FIGUR_WALK_GESTURE : FIGUR_GESTURE);
  Send(ZBXMSG_GESTURE, ZBXM_GESTURE{OwnId(), 1});
}

// Sends the own figure's current position as the start and (destX, destY) as the goal, so an own
// figure must exist.
void CLIENT::SendMove(int32_t destX, int32_t destY) {
  Send(ZBXMSG_MOVE, ZBXM_MOVE{OwnId(), ownFigure_->X(), ownFigure_->Y(), destX, destY});
}

void CLIENT::SendRequestInfo(int32_t id) { Send(ZBXMSG_REQUESTINFO, ZBXM_REQUESTINFO{id}); }

void CLIENT::SendHobby(int16_t kind, int16_t index, int32_t value) {
  Send(ZBXMSG_HOBBY, ZBXM_HOBBY{OwnId(), kind, index, value});
}

void CLIENT::HoldItem(int32_t number, int32_t type) {
  // The player always takes the item. The figure is updated only when it exists.
  player_->HoldItem(number, type);
  if (ownFigure_) ownFigure_->HoldItem(number, type);
}

void CLIENT::ClearHeldItem() { HoldItem(kPlayerNoItem, kPlayerNoItem); }

// With checkSelection true, nothing is given while walking or to receiver 0. AnswerGiveRequest
// passes false, so a swap gives even while walking.
void CLIENT::GiveItem(int32_t receiver, bool checkSelection) {
  if (!ownFigure_ || !player_->HoldsItem()) return;
  if (checkSelection) {
    const int16_t pose = ownFigure_->GetPose();
    if (pose == FIGUR_WALK || pose == FIGUR_WALK_GESTURE || receiver == 0) return;
  }
  // Sent before ClearHeldItem, because HeldItemType is read here.
  Send(ZBXMSG_GIVEITEM, ZBXM_GIVEITEM{player_->HeldItemType(), OwnId(), receiver});
  ownFigure_->StartGiving();
  ClearHeldItem();
  LOG_Write(nullptr, LOG_INFO, "Zorbelix CLIENT: Player obj given.");
}

void CLIENT::UseItem() {
  if (!player_->HoldsItem()) return;
  const int32_t type = player_->HeldItemType();
  const ZBXITEMINFO* info = ZBX_ItemInfo(type);
  // An unknown item type has no info and therefore target 0.
  const int16_t target = info ? info->values[ZBXITEM_TARGET] : 0;
  LOG_Printf(nullptr, LOG_INFO, "Figur data: type:%d Info:%d", type, target);
  int32_t on = OwnId();
  // Only an item whose target is the selected figure, with a figure selected, acts on it. Example:
  // such an item with selectedFigure_ 0 is sent on OwnId().
  if (target == ZBXITEM_TARGET_SELECTED && selectedFigure_ != 0) {
    on = selectedFigure_;
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix CLIENT: Send Play Anim on:%d ", on);
  } else {
    LOG_Printf(nullptr, LOG_INFO, "Zorbelix CLIENT: Send Play Anim on own:%d ", on);
  }
  Send(ZBXMSG_USEITEM, ZBXM_USEITEM{on, type});
  ClearHeldItem();
  LOG_Write(nullptr, LOG_INFO, "Player use Item");
  LOG_Write(nullptr, LOG_INFO, "Zorbelix: Item trashed");
}

void CLIENT::DiscardItem() {
  if (!player_->HoldsItem()) return;
  // The held type is read for the message before ClearHeldItem empties it.
  Send(ZBXMSG_ITEMREMOVED, ZBXM_ITEMREMOVED{OwnId(), player_->HeldItemType()});
  ClearHeldItem();
  LOG_Write(nullptr, LOG_INFO, "Zorbelix: Item trashed");
}
