// Items: spawning, taking (first come, first served), using, discarding, giving and accepting.
#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"
#include "engine/common/src/base/tool_text.h"
#include "zorbelix_client/client/sharedsource/zbx_iteminfo.h"

namespace {

constexpr int32_t kSquarePixels = 64;
constexpr int16_t kEffectOnTargetOnly = 3;  // the effect kind that changes the receiver's own face

}  // namespace

std::vector<uint8_t> WORLD_ItemMessage(const WORLD_ITEM& item) {
  ZBXM_NEWITEM m{};
  m.type = item.type;
  m.item = item.number;
  // Items sit at the center of their square. For example, square (2, 3) gives pixel (2*64+32,
  // 3*64+32) = (160, 224).
  m.x = item.square.x * kSquarePixels + kSquarePixels / 2;
  m.y = item.square.y * kSquarePixels + kSquarePixels / 2;
  return ZBX_Build(m);
}

void WORLD_CORE::SpawnItems(int64_t nowMs) {
  for (auto& [number, layer] : layers_) {
    // A layer another node owns gets its items from there.
    if (!RunsLayer(number)) continue;
    for (const WORLD_ITEM& item : layer->Spawn(nowMs, &nextItemNumber_)) {
      ToLayerState(number, WORLD_ItemMessage(item));
    }
  }
}

// True only when peers exist and this node owns the layer. A layer with no peers is run here but
// shared with no one.
bool WORLD_CORE::SharesLayer(int16_t layer) const { return peers_ && peers_->Owner(layer) == LAYER_OWNER::HERE; }

bool WORLD_CORE::RunsLayer(int16_t layer) const { return !peers_ || peers_->Owner(layer) != LAYER_OWNER::ELSEWHERE; }

void WORLD_CORE::ToLayerState(int16_t layer, const std::vector<uint8_t>& message) {
  router_.ToLayer(layer, message);
  // State changes of a layer this node owns go to local users and to the other nodes, so their
  // copies follow.
  if (SharesLayer(layer)) peers_->Shared(layer, message);
}

bool WORLD_CORE::Hold(SESSION* s, int32_t type) {
  // The held item is set in memory before the save, and stays set even when the save fails.
  s->account.heldItem = type;
  return Save(s->account);
}

void WORLD_CORE::TakeItem(SESSION* s, const ZBXM_ITEMTAKEN& m) {
  LAYER_STATE* layer = MutableLayer(s->layer);
  const WORLD_ITEM* item = layer ? layer->Item(m.item) : nullptr;
  // A missing item or a full hand gets the not-taken answer rather than a bad message, since
  // another user may simply have been first.
  if (!item || s->account.heldItem >= 0) {
    ZBXM_NOTTAKEN late{};
    late.id = static_cast<int32_t>(s->id);
    router_.ToUser(s->id, ZBX_Build(late));
    return;
  }
  // Another node holds the layer's items and decides who is first.
  if (!RunsLayer(s->layer)) return peers_->AskTake(s->layer, m.item, s->id, s->account.id);
  Taken(s, m.item, RemoveItem(layer, m.item));
}

int16_t WORLD_CORE::RemoveItem(LAYER_STATE* layer, int32_t number) {
  const WORLD_ITEM* item = layer->Item(number);
  if (!item) return -1;
  const int16_t type = item->type;
  const ZBXITEMINFO* info = ZBX_ItemInfo(type);
  // A negative respawn time is passed on as -1. Otherwise seconds become milliseconds, for example
  // 30 gives 30000.
  layer->Take(number, nowMs_, info->values[ZBXITEM_RESPAWN] < 0 ? -1 : info->values[ZBXITEM_RESPAWN] * 1000LL);
  return type;
}

bool WORLD_CORE::Keep(SESSION* s, int32_t item, int16_t type) {
  // On a failed save, the hand is emptied in memory too. The item is already off the layer, so it
  // is lost rather than duplicated.
  if (!Hold(s, type)) {
    s->account.heldItem = -1;
    return false;
  }
  ZBXM_TAKEOK ok{};
  ok.id = static_cast<int32_t>(s->id);
  ok.item = item;
  router_.ToUser(s->id, ZBX_Build(ok));
  return true;
}

void WORLD_CORE::Taken(SESSION* s, int32_t item, int16_t type) {
  // The removal is broadcast only when the taker keeps the item.
  if (!Keep(s, item, type)) return;
  ZBXM_ITEMREMOVED removed{};
  removed.subject = item;
  ToLayerState(s->layer, ZBX_Build(removed));
}

void WORLD_CORE::UseItem(SESSION* s, const ZBXM_USEITEM& m) {
  const ZBXITEMINFO* info = ZBX_ItemInfo(m.type);
  if (!info || m.type != s->account.heldItem) return Bad(s, "use of an item that is not held");
  SESSION* target = s;
  // Only items whose target is a selected figure may name another figure, and that figure must be
  // logged in on the same layer. Every other item must be used on the sender.
  if (info->values[ZBXITEM_TARGET] == ZBXITEM_TARGET_SELECTED && m.target != static_cast<int32_t>(s->id)) {
    target = Find(static_cast<uint32_t>(m.target));
    if (!target || !target->loggedIn || target->layer != s->layer) return Bad(s, "use of an item on a figure not here");
  } else if (m.target != static_cast<int32_t>(s->id)) {
    return Bad(s, "use of an item on another figure");
  }
  // The item is used up and saved before any effect. If the save fails, no effect and no look
  // change happen.
  if (!Hold(s, -1)) return;
  const int16_t effect = info->values[ZBXITEM_EFFECT];
  if (effect > 0) {
    ZBXM_EFFECT e{};
    e.x = target->squareX * kSquarePixels + kSquarePixels / 2;
    e.y = target->squareY * kSquarePixels + kSquarePixels / 2;
    e.kind = effect;
    // Effect kind 3 goes only to the target's client; all other positive kinds go to the whole
    // layer. Kind 0 or below sends no effect.
    if (effect == kEffectOnTargetOnly) {
      router_.ToUser(target->id, ZBX_Build(e));
    } else {
      router_.ToLayer(target->layer, ZBX_Build(e));
    }
  }
  if (info->values[ZBXITEM_LOOKFIELD] >= 0) ChangeLook(target, info->values[ZBXITEM_LOOKFIELD], info->values[ZBXITEM_LOOKVALUE]);
  LOG_Printf(nullptr, LOG_INFO, "%s used %s on %s", s->account.name.c_str(), ToolText_ToUtf8(ZBX_ItemName(m.type)).c_str(),
             target->account.name.c_str());
}

void WORLD_CORE::DiscardItem(SESSION* s, const ZBXM_ITEMREMOVED& m) {
  // Requiring m.type >= 0 keeps an empty hand (-1) from being discarded.
  if (m.subject != static_cast<int32_t>(s->id) || m.type != s->account.heldItem || m.type < 0) {
    return Bad(s, "discarding an item that is not held");
  }
  Hold(s, -1);
}

void WORLD_CORE::GiveItem(SESSION* s, const ZBXM_GIVEITEM& m) {
  if (m.giver != static_cast<int32_t>(s->id)) return Bad(s, "giving for another figure");
  if (m.type < 0 || m.type != s->account.heldItem) return Bad(s, "giving an item that is not held");
  SESSION* receiver = Find(static_cast<uint32_t>(m.receiver));
  // A receiver not in this node's sessions is tried on the peers. The item goes back to the giver
  // when no peer takes the offer.
  if (!receiver && peers_) {
    // A receiver on another node: the item leaves the giver now and comes back when the offer
    // reaches nobody there.
    if (!Hold(s, -1)) return;
    if (peers_->Give(s->layer, m, s->account.id, s->account.role)) return;
    Hold(s, m.type);
    return Bad(s, "giving to a figure not here");
  }
  // Local giving needs a logged-in receiver on the giver's layer other than the giver.
  if (!receiver || !receiver->loggedIn || receiver->layer != s->layer || receiver == s) {
    return Bad(s, "giving to a figure not here");
  }
  // The giver's client has let go of the item; it belongs to the offer until it is accepted.
  if (!Hold(s, -1)) return;
  // A receiver who ignores the giver never hears of the offer: it goes as one that is never accepted.
  if (Ignores(*receiver, *s)) return;
  // Offers are kept per receiver, so a second offer to the same receiver replaces the first, and
  // the first item is not returned.
  offers_[receiver->id] = {s->id, m.type};
  router_.ToUser(receiver->id, ZBX_Build(m));
}

void WORLD_CORE::AcceptItem(SESSION* s, const ZBXM_ACCEPTITEM& m) {
  const auto offer = offers_.find(s->id);
  // The accepted type must match the offer's type. A mismatch leaves the offer in place and counts
  // as a bad message.
  if (m.id != static_cast<int32_t>(s->id) || offer == offers_.end() || offer->second.second != m.type) {
    return Bad(s, "accepting an item nobody offered");
  }
  // The offer is removed before the item is held, so the same offer cannot be accepted twice.
  offers_.erase(offer);
  Hold(s, m.type);
}
