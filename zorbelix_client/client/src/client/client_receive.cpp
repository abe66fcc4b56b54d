// The receive side: an application message from the server is a chat packet (module 4) or a world
// message (module 9). Each world message is read by its checked reader, which refuses a payload
// shorter than the table's size, and handed to its handler.
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/gfx/src/txt/korfontctrl.h"
#include "engine/net/src/netplaymsg.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbx_iteminfo.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_netapi.h"
#include "zorbelix_client/client/src/figures/globloader.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbitems.h"
#include "zorbelix_client/client/src/figures/zorbobjctrl.h"
#include "zorbelix_client/client/src/login/chat_line.h"
#include "zorbelix_client/client/src/login/login_messages.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

namespace {

// A ZBXM_LOOK field whose bits read 0xFFFF as unsigned (-1 as int16_t) leaves that part of the
// figure as it is.
constexpr uint16_t kUnchanged = 0xFFFF;
// Both square coordinates sent with every warp request.
constexpr int16_t kWarpSquare = 10;

// Logged for chat packets with a foreign id and for world message numbers that have no case.
void Unknown() { LOG_Write(nullptr, LOG_WARNING, "NETAPI::CLI_DataReceived: Wrong packet ID: unknown."); }

// A message about a figure or an item that is not on the layer does nothing but this line.
void UnknownFigure(int16_t number, int32_t id) {
  LOG_Printf(nullptr, LOG_WARNING, "ZorbelixClient: World message %d names no figure on the layer (%d), dropped.", number,
             id);
}

void UnknownItem(int16_t number, int32_t item) {
  LOG_Printf(nullptr, LOG_WARNING, "ZorbelixClient: World message %d names no item on the layer (%d), dropped.", number,
             item);
}

}  // namespace

// Reads the payload into a local T with ZBX_Read. If the payload is too short, the number and
// length are logged and the handler is never called. Each ReceiveWorld case thus gets the reader
// for its handler's parameter type.
template <class T>
void CLIENT::Handle(int16_t number, const uint8_t* body, uint32_t length, void (CLIENT::*handler)(const T&)) {
  T message;
  if (!ZBX_Read(body, length, &message)) {
    LOG_Printf(nullptr, LOG_WARNING, "ZorbelixClient: World message %d of %u bytes is too short, dropped.", number,
               static_cast<unsigned>(length));
    return;
  }
  (this->*handler)(message);
}

// NETPLAYMSG_Parse gives the body and its length, or null. The module and id are read from the raw
// data, not from the body. A parse failure and an unknown module log the same warning.
void CLIENT::OnData(const uint8_t* data, uint32_t length) {
  uint32_t bodyLength = 0;
  const uint8_t* body = NETPLAYMSG_Parse(data, length, &bodyLength);
  if (!body) {
    LOG_Write(nullptr, LOG_WARNING, "NETAPI: CLI_DataReceived: Wrong packet ID: module.");
    return;
  }
  const int16_t module = NETPLAYMSG_Module(data), id = NETPLAYMSG_Id(data);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: CLI_DataReceived  MSG: %d Module: %d", id, module);
  if (module == CHAT_MODULE) {
    ReceiveChatPacket(id, body, bodyLength);
  } else if (module == ZBXMSG_MODULE) {
    ReceiveWorld(id, body, bodyLength);
  } else {
    LOG_Write(nullptr, LOG_WARNING, "NETAPI: CLI_DataReceived: Wrong packet ID: module.");
  }
}

// Only CHAT_ID is known in the chat module. A damaged packet is dropped.
void CLIENT::ReceiveChatPacket(int16_t id, const uint8_t* body, uint32_t length) {
  if (id != CHAT_ID) return Unknown();
  CHAT_PACKET packet;
  if (!CHAT_ReadPacket(body, length, &packet)) {
    LOG_Printf(nullptr, LOG_WARNING, "ZorbelixClient: Chat packet of %u bytes is damaged, dropped.",
               static_cast<unsigned>(length));
    return;
  }
  // The line and its tick are kept even in find-figure mode, which only stops the line being
  // shown.
  lastServerLine_ = packet.text;
  lastServerLineTick_ = TIMING_Ticks();
  if (!findFigureMode_) Show(packet.text.c_str());
}

// SIGN and SIGN2 share one reader and handler. Any other number not listed is logged and dropped.
void CLIENT::ReceiveWorld(int16_t number, const uint8_t* body, uint32_t length) {
  switch (number) {
    case ZBXMSG_LOGINOK: return Handle(number, body, length, &CLIENT::OnLoginOk);
    case ZBXMSG_LOGINFAILED: return Handle(number, body, length, &CLIENT::OnLoginFailed);
    case ZBXMSG_ENTERLAYER: return Handle(number, body, length, &CLIENT::OnEnterLayer);
    case ZBXMSG_LEAVELAYER: return Handle(number, body, length, &CLIENT::OnLeaveLayer);
    case ZBXMSG_MOVE: return Handle(number, body, length, &CLIENT::OnMove);
    case ZBXMSG_FACE: return Handle(number, body, length, &CLIENT::OnFace);
    case ZBXMSG_GESTURE: return Handle(number, body, length, &CLIENT::OnGesture);
    case ZBXMSG_SETSEX: return Handle(number, body, length, &CLIENT::OnSetSex);
    case ZBXMSG_BODYPART: return Handle(number, body, length, &CLIENT::OnBodyPart);
    case ZBXMSG_FIGURINFO: return Handle(number, body, length, &CLIENT::OnFigureInfo);
    case ZBXMSG_CHAT: return Handle(number, body, length, &CLIENT::OnChat);
    case ZBXMSG_QUERY: return Handle(number, body, length, &CLIENT::OnQuery);
    case ZBXMSG_QUERYRESULT: return Handle(number, body, length, &CLIENT::OnQueryResult);
    case ZBXMSG_SIGN:
    case ZBXMSG_SIGN2: return Handle(number, body, length, &CLIENT::OnSign);
    case ZBXMSG_SIGN4: return Handle(number, body, length, &CLIENT::OnSign4);
    case ZBXMSG_NEWITEM: return Handle(number, body, length, &CLIENT::OnNewItem);
    case ZBXMSG_ITEMREMOVED: return Handle(number, body, length, &CLIENT::OnItemRemoved);
    case ZBXMSG_NOTTAKEN: return Handle(number, body, length, &CLIENT::OnNotTaken);
    case ZBXMSG_TAKEOK: return Handle(number, body, length, &CLIENT::OnTakeOk);
    case ZBXMSG_GIVEITEM: return Handle(number, body, length, &CLIENT::OnGiveItem);
    case ZBXMSG_MESSAGEBOX: return Handle(number, body, length, &CLIENT::OnMessageBox);
    case ZBXMSG_EFFECT: return Handle(number, body, length, &CLIENT::OnEffect);
    case ZBXMSG_WARPCMD: return Handle(number, body, length, &CLIENT::OnWarpCommand);
    case ZBXMSG_LOOK: return Handle(number, body, length, &CLIENT::OnLook);
    case ZBXMSG_MUSICLIST: return Handle(number, body, length, &CLIENT::OnMusicList);
    default: return Unknown();
  }
}

// Shows the accepted text and the greeting, asks the server for the figure info of the given id,
// and stores that id as the player's figure. It then sets both the API's and the client's
// logged-in flags.
void CLIENT::OnLoginOk(const ZBXM_LOGINOK& message) {
  Show(LOGIN_AcceptedText());
  Show(message.greeting);
  SendRequestInfo(message.id);
  player_->SetFigureId(message.id);
  api_->SetLoggedIn();
  loggedIn_ = true;
}

void CLIENT::OnLoginFailed(const ZBXM_LOGINFAILED& message) {
  // The reason is kept in a local string so its c_str stays valid for Show and for the notice.
  const std::string reason = LOGIN_ReasonText(message.reason);
  Show(LOGIN_RefusedText());
  Show(reason.c_str());
  // The player goes back to the page where the entries can be corrected, with the reason shown there.
  EndWithNotice(CLIENT_END_REFUSED, VISIT_MakeNotice(LOGIN_RefusedText(), {reason}));
}

void CLIENT::OnEnterLayer(const ZBXM_ENTERLAYER& message) {
  LOG_Printf(nullptr, LOG_INFO, "%d betritt die Ebene Sex %d.arml: %d armr: %d hair:%d body: %d ", message.id,
             message.sex, message.armLeft, message.armRight, message.hair, message.body);
  // OwnId() != 0 keeps a message for figure 0 from counting as the own figure while no id is
  // known. The own figure goes through EnterLayer, which reloads the layer.
  if (message.id == OwnId() && OwnId() != 0) return EnterLayer(message);
  // A duplicate enter message for a figure already on the layer is logged and ignored.
  if (objects_->FindFigure(message.id)) {
    LOG_Write(nullptr, LOG_WARNING, "Zorbelix Client: Figur exists!!!!");
    return;
  }
  ZORBFIGUR* figure = MakeFigure(message);
  if (!figure) return;
  objects_->Add(figure);
  PlayEffect(0, message.x, message.y - 80);
  PlaySound(ZORBELIX_FX_ENTER);
  // The broadcast figure opens the on-air panel. Its sound plays only for the first broadcast,
  // since nothing here sets firstBroadcast_ back.
  if (message.id == ZORBOBJ_BROADCAST_ID) {
    LOG_Write(nullptr, LOG_INFO, "Zorbelix Client: ONAIR");
    menus_->OpenOnAir();
    if (firstBroadcast_) PlaySound(ZORBELIX_FX_ONAIR);
    firstBroadcast_ = false;
  }
}

// The figure may be null; only the log line depends on the name. The own id drops the own figure
// together with the whole object list. Any other id is removed after its card is cleared.
void CLIENT::OnLeaveLayer(const ZBXM_LEAVELAYER& message) {
  const ZORBFIGUR* figure = objects_->FindFigure(message.id);
  if (figure) {
    LOG_Printf(nullptr, LOG_INFO, "%s aus %s verl\xE4\xDFt die Ebene.", figure->Name(), figure->HomeTown());
  } else {
    LOG_Write(nullptr, LOG_INFO, "Nobody verl\xE4\xDFt die Ebene.");
  }
  if (message.id == OwnId()) {
    DropOwnFigure();
  } else {
    // This runs before RemoveByID, while figure still points at a figure on the layer.
    ForgetShownFigure(figure);
    objects_->RemoveByID(message.id);
    if (message.id == ZORBOBJ_BROADCAST_ID) {
      menus_->CloseOnAir();
      LOG_Write(nullptr, LOG_INFO, "ZOrbelixClient: Bildrechner verschwindet.");
    }
    // A selected figure that leaves also ends the selection and the figure menu.
    if (message.id == selectedFigure_) {
      selectedFigure_ = 0;
      objects_->ClearSelection();
      menus_->CloseFigureMenu();
    }
  }
  sceneChanged_ = true;
  LOG_Write(nullptr, LOG_INFO, "Zorbelix CLINAPI: Leave Layer ok");
}

// Messages about the own figure are ignored. The position is passed as it is, and the destination
// is turned into squares of 64: destX 200 gives square 3. A nonzero result means the figure was
// not found.
void CLIENT::OnMove(const ZBXM_MOVE& message) {
  if (message.id == OwnId()) return;
  if (objects_->MoveFigure(message.id, message.x, message.y, static_cast<int16_t>(message.destX / 64),
                           static_cast<int16_t>(message.destY / 64)) != 0) {
    UnknownFigure(ZBXMSG_MOVE, message.id);
  }
}

void CLIENT::OnFace(const ZBXM_FACE& message) {
  if (message.id == OwnId()) return;
  if (objects_->SetFigureExpression(message.id, static_cast<int16_t>(message.expression)) != 0) {
    UnknownFigure(ZBXMSG_FACE, message.id);
  }
}

void CLIENT::OnGesture(const ZBXM_GESTURE& message) {
  if (message.id == OwnId()) return;
  if (objects_->FigureGesture(message.id) != 0) UnknownFigure(ZBXMSG_GESTURE, message.id);
}

// The card is refreshed only if it shows this figure.
void CLIENT::OnSetSex(const ZBXM_SETSEX& message) {
  ZORBFIGUR* figure = objects_->FindFigure(message.id);
  if (!figure) return UnknownFigure(ZBXMSG_SETSEX, message.id);
  figure->SetSex(message.sex);
  figure->RequestRedraw();
  if (menus_->ShownFigure() == figure) menus_->RefreshFigure();
}

// The figure is looked up first for the card check and the effect position. A failed exchange
// returns without the effect. Effect 4 plays 50 pixels left of and 100 above the figure. OnLook
// also calls this with messages it builds.
void CLIENT::OnBodyPart(const ZBXM_BODYPART& message) {
  const ZORBFIGUR* figure = objects_->FindFigure(message.id);
  if (!figure) return UnknownFigure(ZBXMSG_BODYPART, message.id);
  if (objects_->ExchangeFigurePart(message.id, message.part, message.number) != 0) return;
  // The card's portrait shows the new hair.
  if (menus_->ShownFigure() == figure) menus_->RefreshFigure();
  PlayEffect(4, figure->X() - 50, figure->Y() - 100);
}

void CLIENT::OnFigureInfo(const ZBXM_FIGURINFO& message) {
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: CLINAPI Got Figur Info for: %d", message.id);
  // Info about the own id first goes into the player data and the own figure, even if that figure
  // is not on the layer.
  if (message.id == OwnId()) {
    for (int i = 0; i < kZbxHobbies; ++i) player_->SetHobby(i, message.hobbies[i]);
    for (int i = 0; i < kZbxStats; ++i) player_->SetStat(i, message.stats[i]);
    player_->SetHomeTown(message.town);
    figureInfoReceived_ = true;
    ApplyPlayerStats();
  }
  // Every figure found, the own one included, takes the info, and the card shows it.
  ZORBFIGUR* figure = objects_->FindFigure(message.id);
  if (!figure) return UnknownFigure(ZBXMSG_FIGURINFO, message.id);
  int16_t hobbies[kZbxHobbies], stats[kZbxStats];
  for (int i = 0; i < kZbxHobbies; ++i) hobbies[i] = static_cast<int16_t>(message.hobbies[i]);
  for (int i = 0; i < kZbxStats; ++i) stats[i] = static_cast<int16_t>(message.stats[i]);
  figure->SetInfo(hobbies, stats, message.town);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: ShowFigurInfo for : %d from %s", message.id, message.town);
  menus_->ShowFigure(figure);
}

// In find-figure mode chat lines are not shown.
void CLIENT::OnChat(const ZBXM_CHAT& message) {
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix ZORBCHAT: :%s from ID: %d", message.text, message.sender);
  if (findFigureMode_) return;
  // The server echoes the own private lines: they show whom they went to.
  const char* partner = message.privateFlag != 0 && message.sender == OwnId() && ownFigure_ ? PartnerName(message.partner)
                                                                                            : nullptr;
  if (!partner) return ShowChatLine(message.text, message.sender);
  Show(CHATLINE_OwnPrivateEcho(message.text, ownFigure_->Name(), partner).c_str());
}

// The poll is kept in windowData_ for the window that is requested.
void CLIENT::OnQuery(const ZBXM_QUERY& message) {
  windowData_.poll = message;
  RequestWindow(CLIENT_WINDOW_POLL);
}

void CLIENT::OnQueryResult(const ZBXM_QUERYRESULT& message) {
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Query votes %d %d %d %d, total %d", message.votes[0], message.votes[1],
             message.votes[2], message.votes[3], message.total);
  // A result is shown only after a poll window, as windowData_.pollShown records.
  if (!windowData_.pollShown) {
    LOG_Write(nullptr, LOG_WARNING, "ZorbelixClient: Query result without a query shown, dropped.");
    return;
  }
  windowData_.result = message;
  RequestWindow(CLIENT_WINDOW_POLLRESULT);
}

// The single text is passed as an array of one line.
void CLIENT::OnSign(const ZBXM_SIGN& message) { PlaceSign(message.signId, message.x, message.y, &message.text, 1); }

void CLIENT::OnSign4(const ZBXM_SIGN4& message) { PlaceSign(message.signId, message.x, message.y, message.lines, 4); }

// An existing sign with this id is reused, so later messages change its lines but not its
// position. A new sign is built multi-line when lineCount > 1; if it fails to initialise, it is
// deleted and the message is dropped.
void CLIENT::PlaceSign(int16_t id, int32_t x, int32_t y, const char (*lines)[kZbxSignWidth], int lineCount) {
  ZORBSIGN* sign = objects_->FindSign(id);
  if (!sign) {
    sign = BL_NEW ZORBSIGN(x, y, id, lineCount > 1, fonts_->GetFont(0));
    if (sign->InitResult() != 0) {
      delete sign;
      return;
    }
    objects_->Add(sign);
  }
  for (int i = 0; i < lineCount; ++i) sign->SetLine(i, lines[i]);
  sign->RequestRedraw();
  sceneChanged_ = true;
}

// There is no duplicate check: each message adds an item, with an entry effect 80 pixels above it.
void CLIENT::OnNewItem(const ZBXM_NEWITEM& message) {
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Item: x:%d y:%d nr:%d type:%d", message.x, message.y, message.item,
             message.type);
  objects_->Add(BL_NEW ZORBITEM(message.x, message.y, message.type, message.item, loader_));
  PlayEffect(0, message.x, message.y - 80);
  PlaySound(ZORBELIX_FX_ENTER);
}

void CLIENT::OnItemRemoved(const ZBXM_ITEMREMOVED& message) {
  if (!objects_->FindItem(message.subject)) return UnknownItem(ZBXMSG_ITEMREMOVED, message.subject);
  objects_->RemoveItem(message.subject);
  sceneChanged_ = true;
}

// Only a refusal for the own id counts. The pending item, if still on the layer, shows the
// refusal. The pending item is always reset, and the notice is shown.
void CLIENT::OnNotTaken(const ZBXM_NOTTAKEN& message) {
  if (message.id != OwnId()) return;
  ZORBITEM* item = objects_->FindItem(pendingItem_);
  if (item) {
    item->Refuse();
    sceneChanged_ = true;
  }
  pendingItem_ = -1;
  Show("Der Gegenstand wurde nicht aufgenommen!");
}

// Only a confirmation for the pending item counts. The pending item is cleared before the lookup,
// so an item that has gone does not stay pending. The type is read before RemoveItem because the
// item no longer exists afterwards. Items whose info has ZBXITEM_USEATONCE set to 1 are used at
// once.
void CLIENT::OnTakeOk(const ZBXM_TAKEOK& message) {
  LOG_Write(nullptr, LOG_ERROR, "Zorbelix Client: Taking success.");
  if (!ownFigure_ || message.item != pendingItem_) return;
  pendingItem_ = -1;
  const ZORBITEM* item = objects_->FindItem(message.item);
  if (!item) return UnknownItem(ZBXMSG_TAKEOK, message.item);
  const int16_t type = item->Type();
  HoldItem(message.item, type);
  objects_->RemoveItem(message.item);
  menus_->RefreshFigure();
  sceneChanged_ = true;
  const ZBXITEMINFO* info = ZBX_ItemInfo(type);
  if (info && info->values[ZBXITEM_USEATONCE] == 1) UseItem();
}

// Only gifts to the own figure count; the giver's figure plays the give action.
void CLIENT::OnGiveItem(const ZBXM_GIVEITEM& message) {
  if (message.receiver != OwnId() || !ownFigure_) return;
  objects_->FigureGive(message.giver);
  // With empty hands the gift is taken at once as item 0, and the acceptance goes to the server.
  // Otherwise the offer is stored and the give window asks the player.
  if (!player_->HoldsItem()) {
    HoldItem(0, message.type);
    menus_->RefreshFigure();
    Send(ZBXMSG_ACCEPTITEM, ZBXM_ACCEPTITEM{OwnId(), message.type});
    LOG_Write(nullptr, LOG_INFO, "Zorbelix CLIENT: Player obj given.");
    return;
  }
  offeredType_ = message.type;
  offeredGiver_ = message.giver;
  RequestWindow(CLIENT_WINDOW_GIVE);
  LOG_Write(nullptr, LOG_INFO, "Zorbelix CLIENT: Player request for obj given.");
}

void CLIENT::OnMessageBox(const ZBXM_MESSAGEBOX& message) {
  windowData_.message = message;
  RequestWindow(CLIENT_WINDOW_MESSAGE);
}

// Kinds 1 to 3 play their effect at a fixed offset from the given point; kind 3 also sends
// expression 10. Other kinds do nothing.
void CLIENT::OnEffect(const ZBXM_EFFECT& message) {
  switch (message.kind) {
    case 1: return PlayEffect(1, message.x - 50, message.y - 140);
    case 2: return PlayEffect(2, message.x - 50, message.y - 100);
    case 3:
      PlayEffect(3, message.x - 30, message.y - 150);
      return SendExpression(10);
    default: return;
  }
}

// message.id is only logged. The client shows the loading screen and asks to warp itself to
// message.layer at square (10, 10).
void CLIENT::OnWarpCommand(const ZBXM_WARPCMD& message) {
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Getting Warp Command: ID:%d layer:%d", message.id, message.layer);
  map_->ShowLoadingScreen();
  Send(ZBXMSG_WARP, ZBXM_WARP{OwnId(), message.layer, kWarpSquare, kWarpSquare});
}

// For a figure on the layer, each of the four parts not marked 0xFFFF goes through OnBodyPart in
// turn, so each plays its own effect. Sex goes through OnSetSex. The expression is set directly.
// For example, hair 5 with all other fields 0xFFFF makes a single part exchange.
void CLIENT::OnLook(const ZBXM_LOOK& message) {
  LOG_Printf(nullptr, LOG_INFO, "Figur data: %d:%d:%d:%d ID:%d ", message.hair, message.armLeft, message.armRight,
             message.body, message.id);
  if (!objects_->FindFigure(message.id)) return UnknownFigure(ZBXMSG_LOOK, message.id);
  const int16_t parts[4] = {message.hair, message.armLeft, message.armRight, message.body};
  for (int16_t part = 0; part < 4; ++part) {
    if (static_cast<uint16_t>(parts[part]) != kUnchanged) OnBodyPart(ZBXM_BODYPART{message.id, part, parts[part]});
  }
  if (static_cast<uint16_t>(message.sex) != kUnchanged) OnSetSex(ZBXM_SETSEX{message.id, message.sex});
  if (static_cast<uint16_t>(message.expression) != kUnchanged) {
    objects_->SetFigureExpression(message.id, message.expression);
  }
}

// A list with a count of zero or less opens no window.
void CLIENT::OnMusicList(const ZBXM_MUSICLIST& message) {
  if (message.count <= 0) return;
  windowData_.music = message;
  RequestWindow(CLIENT_WINDOW_MUSIC);
}
