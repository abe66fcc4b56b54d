// What the other nodes of a cluster hand to the users here or ask of this node: private lines,
// offers, friends coming and going, announcements, and the items of the layers one node owns.
#include <algorithm>

#include "engine/common/src/base/log.h"
#include "engine/common/src/base/tool_text.h"
#include "engine/common/src/pack/le32.h"
#include "servers/zorbelix_server/world_core.h"
#include "zorbelix_client/client/sharedsource/zbxmsg.h"

namespace {

constexpr int32_t kSquarePixels = 64;

}  // namespace

bool WORLD_CORE::TellFromPeer(uint32_t to, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role) {
  const SESSION* receiver = Find(to);
  if (!receiver || !receiver->loggedIn) return false;
  // A line to someone who ignores the sender is dropped; the sender has seen it as sent.
  if (!Ignores(*receiver, account, role)) router_.ToUser(to, message);
  return true;
}

bool WORLD_CORE::GiveFromPeer(int16_t layer, const ZBXM_GIVEITEM& offer, int64_t account, ACCOUNT_ROLE role) {
  SESSION* receiver = Find(static_cast<uint32_t>(offer.receiver));
  if (!receiver || !receiver->loggedIn || receiver->layer != layer) return false;
  // As on one server: a receiver who ignores the giver never hears of it, and the offer is one
  // that is never accepted.
  if (Ignores(*receiver, account, role)) return true;
  offers_[receiver->id] = {static_cast<uint32_t>(offer.giver), offer.type};
  router_.ToUser(receiver->id, ZBX_Build(offer));
  return true;
}

void WORLD_CORE::GiveBack(uint32_t id, int64_t account, int32_t type) {
  SESSION* s = Find(id);
  if (!s || !s->loggedIn || s->account.id != account) {
    LOG_Printf(nullptr, LOG_WARNING, "an item of type %d went to nobody: its giver (account %lld) has left as well",
               type, static_cast<long long>(account));
    return;
  }
  // The giver's client has let go of it; an offer from the giver to themselves gives it back (the
  // client takes it at once when its hands are empty, else asks).
  ZBXM_GIVEITEM back{};
  back.type = type;
  back.giver = static_cast<int32_t>(s->id);
  back.receiver = static_cast<int32_t>(s->id);
  offers_[s->id] = {s->id, type};
  router_.ToUser(s->id, ZBX_Build(back));
}

void WORLD_CORE::CardFromPeer(uint32_t user, const ZBXM_FIGURINFO& card) {
  const SESSION* s = Find(user);
  if (s && s->loggedIn) router_.ToUser(user, ZBX_Build(card));
}

void WORLD_CORE::LineForUser(uint32_t id, int64_t account, const std::string& text) {
  const SESSION* s = Find(id);
  if (s && s->loggedIn && s->account.id == account) router_.SystemLine(id, text);
}

void WORLD_CORE::FriendFromPeer(int64_t account, const std::string& name, bool online) {
  TellFriends(account, name, online);
}

void WORLD_CORE::AnnouncementFromPeer(const std::string& text, int16_t layer) {
  ZBXM_MESSAGEBOX box;
  AnnouncementBox(text, &box);
  router_.ToAll(ZBX_Build(box));
  if (layer >= 0) {
    AnnouncementVisit(layer);
  } else {
    for (const auto& [number, state] : layers_) AnnouncementVisit(number);
  }
  LOG_Write(nullptr, LOG_INFO, ("announcement of another node: " + ToolText_ToUtf8(text)).c_str());
}

int16_t WORLD_CORE::TakeForPeer(int16_t layer, int32_t item) {
  LAYER_STATE* state = MutableLayer(layer);
  const int16_t type = state ? RemoveItem(state, item) : -1;
  if (type < 0) return -1;
  ZBXM_ITEMREMOVED removed{};
  removed.subject = item;
  router_.ToLayer(layer, ZBX_Build(removed));
  return type;
}

void WORLD_CORE::TakeAnswered(uint32_t id, int64_t account, int32_t item, int16_t type) {
  SESSION* s = Find(id);
  if (!s || !s->loggedIn || s->account.id != account) {
    if (type >= 0) LOG_Printf(nullptr, LOG_WARNING, "item %d went to nobody: its taker has left", item);
    return;
  }
  if (type < 0 || s->account.heldItem >= 0) {
    ZBXM_NOTTAKEN late{};
    late.id = static_cast<int32_t>(s->id);
    router_.ToUser(s->id, ZBX_Build(late));
    return;
  }
  Keep(s, item, type);
}

void WORLD_CORE::StateFromOwner(int16_t layer, const std::vector<uint8_t>& message) {
  LAYER_STATE* state = MutableLayer(layer);
  if (!state) return;
  const auto size = static_cast<uint32_t>(message.size());
  const uint32_t number = size >= ZBXMSG_HEADER_SIZE ? LE32_Get(message.data()) : 0;
  ZBXM_NEWITEM added;
  ZBXM_ITEMREMOVED removed;
  ZBXM_ENTERLAYER entered;
  ZBXM_LEAVELAYER left;
  ZBXM_QUERY query;
  LAYER_EVENT& event = state->event;
  if (number == ZBXMSG_NEWITEM && ZBX_Read(message.data(), size, &added)) {
    const ZBX_SQUARE square{added.x / kSquarePixels, added.y / kSquarePixels};
    if (!state->Put(added.item, added.type, square)) return;  // known already, or no such spawn point here
    nextItemNumber_ = std::max(nextItemNumber_, added.item + 1);
  } else if (number == ZBXMSG_ITEMREMOVED && ZBX_Read(message.data(), size, &removed)) {
    if (!state->Item(removed.subject)) return;
    RemoveItem(state, removed.subject);
  } else if (number == ZBXMSG_ENTERLAYER && ZBX_Read(message.data(), size, &entered)) {
    // The broadcast figure comes with every event; what kind it is the question says.
    if (entered.id != static_cast<int32_t>(WORLD_BROADCAST_ID) || event.kind != LAYER_EVENT::KIND::NONE) return;
    event = LAYER_EVENT();
    event.kind = LAYER_EVENT::KIND::ANNOUNCEMENT;
    event.mirrored = true;
    event.endMs = nowMs_;
  } else if ((number == ZBXMSG_QUERY || number == ZBXMSG_MUSICLIST) && ZBX_Read(message.data(), size, &query)) {
    event.kind = number == ZBXMSG_QUERY ? LAYER_EVENT::KIND::POLL : LAYER_EVENT::KIND::MUSIC;
    event.count = query.count;
    event.mirrored = true;
    event.endMs = nowMs_;
  } else if (number == ZBXMSG_LEAVELAYER && ZBX_Read(message.data(), size, &left)) {
    if (left.id != static_cast<int32_t>(WORLD_BROADCAST_ID) || event.kind == LAYER_EVENT::KIND::NONE) return;
    if (event.kind == LAYER_EVENT::KIND::POLL || event.kind == LAYER_EVENT::KIND::MUSIC) state->eventEndedMs = nowMs_;
    event = LAYER_EVENT();
  } else if (number != ZBXMSG_QUERYRESULT) {
    return;
  }
  router_.ToLayer(layer, message);
}

void WORLD_CORE::LineFromOwner(int16_t layer, const std::string& text) { router_.SystemLineToLayer(layer, text); }

std::vector<std::vector<uint8_t>> WORLD_CORE::LayerStateMessages(int16_t layer) const {
  std::vector<std::vector<uint8_t>> messages;
  const LAYER_STATE* state = Layer(layer);
  if (!state) return messages;
  for (const auto& [number, item] : state->Items()) messages.push_back(WORLD_ItemMessage(item));
  if (state->event.kind != LAYER_EVENT::KIND::NONE) messages.push_back(ZBX_Build(BroadcastFigure(layer)));
  return messages;
}

void WORLD_CORE::ForgetLayerState(int16_t layer, bool tell) {
  LAYER_STATE* state = MutableLayer(layer);
  if (!state) return;
  const std::vector<int32_t> items = state->Clear();
  const bool event = state->event.kind != LAYER_EVENT::KIND::NONE;
  state->event = LAYER_EVENT();
  if (!tell) return;
  for (int32_t number : items) {
    ZBXM_ITEMREMOVED removed{};
    removed.subject = number;
    router_.ToLayer(layer, ZBX_Build(removed));
  }
  if (!event) return;
  ZBXM_LEAVELAYER leave{};
  leave.id = static_cast<int32_t>(WORLD_BROADCAST_ID);
  router_.ToLayer(layer, ZBX_Build(leave));
}
