// Entering, leaving and changing layers.
#include <cstdio>
#include <cstdlib>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"

namespace {

// Side of one square in pixels; EnterMessage multiplies a square's coordinates by it and adds half
// of it, so each figure is placed at the centre of its square.
constexpr int32_t kSquarePixels = 64;
// ChangeLayer accepts an exit when both the x and the y distance to the user's square are at most
// this, so any square in the 5 by 5 block centred on the exit counts.
constexpr int32_t kExitReach = 2;  // squares between a user's last square and the exit it jumps onto

// The sign message of a layer's sign: one line (25) or four (27).
std::vector<uint8_t> SignMessage(const ZBX_LAYERSIGN& sign) {
  // Only a sign with exactly one line gets the one-line message. Any other count, zero included,
  // builds the four-line message, copies at most four lines and leaves the other lines zeroed.
  if (sign.lines.size() == 1) {
    ZBXM_SIGN m{};
    m.signId = sign.id;
    m.x = sign.x;
    m.y = sign.y;
    // snprintf with "%s" cuts the text to the field's size and always ends it with a terminator,
    // so a long sign line is shortened, not overrun.
    std::snprintf(m.text, sizeof m.text, "%s", sign.lines[0].c_str());
    return ZBX_Build(m);
  }
  ZBXM_SIGN4 m{};
  m.signId = sign.id;
  m.x = sign.x;
  m.y = sign.y;
  for (size_t i = 0; i < 4 && i < sign.lines.size(); ++i) std::snprintf(m.lines[i], sizeof m.lines[i], "%s", sign.lines[i].c_str());
  return ZBX_Build(m);
}

}  // namespace

ZBXM_ENTERLAYER WORLD_CORE::EnterMessage(const SESSION& s) const {
  ZBXM_ENTERLAYER m{};
  m.id = static_cast<int32_t>(s.id);
  m.layer = s.layer;
  // Example: square (3, 5) becomes pixel (3*64+32, 5*64+32) = (224, 352).
  m.x = s.squareX * kSquarePixels + kSquarePixels / 2;
  m.y = s.squareY * kSquarePixels + kSquarePixels / 2;
  m.hair = s.account.look.hair;
  m.armLeft = s.account.look.armLeft;
  m.armRight = s.account.look.armRight;
  m.body = s.account.look.body;
  m.expression = s.expression;
  m.sex = s.account.look.sex;
  m.item = static_cast<int16_t>(s.account.heldItem);
  std::snprintf(m.name, sizeof m.name, "%s", s.account.name.c_str());
  m.attributeB = static_cast<int16_t>(s.account.role);
  return m;
}

void WORLD_CORE::EnterLayer(SESSION* s, int16_t layer, ZBX_SQUARE square) {
  // Only a real change of layer sends a leave to the old layer. PutBack enters the same layer
  // again, so it skips the leave, and the figure is simply announced anew where it stands.
  if (s->layer != layer) LeaveLayer(s);
  s->layer = layer;
  s->squareX = square.x;
  s->squareY = square.y;
  // Copying the position into the account is what lets Save store it and Admitted bring the user
  // back here at the next login.
  s->account.lastLayer = layer;
  s->account.lastX = square.x;
  s->account.lastY = square.y;
  // The whole layer, the newcomer included, gets the newcomer's figure first. The loop then sends
  // the newcomer each other logged-in figure on the layer, skipping its own id.
  router_.ToLayer(layer, ZBX_Build(EnterMessage(*s)));
  for (const auto& [id, other] : sessions_) {
    if (id != s->id && other.loggedIn && other.layer == layer) router_.ToUser(s->id, ZBX_Build(EnterMessage(other)));
  }
  // With peers, the other nodes learn of the newcomer, and the newcomer gets the figures those
  // nodes report for the same layer.
  if (peers_) {
    peers_->Entered(PeerFigure(*s));
    for (const ZBXM_ENTERLAYER& other : peers_->Others(layer)) router_.ToUser(s->id, ZBX_Build(other));
  }
  // The result is used without a null check. Each caller here passes a layer that Layer() has
  // already found: ChangeLayer and Warp check it, PutBack returns early, and Admit uses the layer
  // Admitted resolved.
  const LAYER_STATE* state = Layer(layer);
  for (const ZBX_LAYERSIGN& sign : state->Desc().signs) router_.ToUser(s->id, SignMessage(sign));
  for (const auto& [number, item] : state->Items()) router_.ToUser(s->id, WORLD_ItemMessage(item));
  // The BroadcastFigure message goes to the newcomer only while the layer's event kind is not
  // NONE.
  if (state->event.kind != LAYER_EVENT::KIND::NONE) router_.ToUser(s->id, ZBX_Build(BroadcastFigure(layer)));
}

PEER_FIGURE WORLD_CORE::PeerFigure(const SESSION& s) const {
  return PEER_FIGURE{EnterMessage(s), s.account.id, s.account.role};
}

// Only logged-in sessions are collected, so sessions still waiting for a password or an account
// write are left out.
std::vector<PEER_FIGURE> WORLD_CORE::FiguresOn(int16_t layer) const {
  std::vector<PEER_FIGURE> figures;
  for (const auto& [id, s] : sessions_) {
    if (s.loggedIn && s.layer == layer) figures.push_back(PeerFigure(s));
  }
  return figures;
}

std::vector<PEER_FIGURE> WORLD_CORE::Players() const {
  std::vector<PEER_FIGURE> players;
  for (const auto& [id, s] : sessions_) {
    if (s.loggedIn) players.push_back(PeerFigure(s));
  }
  return players;
}

void WORLD_CORE::FromPeer(int16_t layer, const std::vector<uint8_t>& message, uint32_t coalesceKey) {
  router_.ToLayer(layer, message, 0, coalesceKey);
}

void WORLD_CORE::LineFromPeer(int16_t layer, const std::vector<uint8_t>& message, int64_t account, ACCOUNT_ROLE role) {
  // Each receiver for whom Ignores holds for the sender's account and role is dropped, so lines
  // from other nodes pass the same filter as local ones.
  router_.ToLayer(layer, message, [&](const SESSION& receiver) { return !Ignores(receiver, account, role); });
}

void WORLD_CORE::LeaveLayer(SESSION* s) {
  // A negative layer means the session is on no layer. Setting -1 at the end makes a second call
  // do nothing, so no second leave message is sent.
  if (s->layer < 0) return;
  ZBXM_LEAVELAYER m{};
  m.id = static_cast<int32_t>(s->id);
  router_.ToLayer(s->layer, ZBX_Build(m), s->id);
  if (peers_) peers_->Left(s->layer, s->id);
  s->layer = -1;
}

// After a refused change or warp, the client is sent again the layer and square the server still
// holds, unless that layer no longer resolves.
void WORLD_CORE::PutBack(SESSION* s) {
  if (!Layer(s->layer)) return;
  LOG_Printf(nullptr, LOG_INFO, "%s stays on layer %d at %d %d", s->account.name.c_str(), s->layer, s->squareX,
             s->squareY);
  EnterLayer(s, s->layer, {s->squareX, s->squareY});
}

void WORLD_CORE::ChangeLayer(SESSION* s, const ZBXM_CHANGELAYER& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a layer change for another figure");
  const LAYER_STATE* here = Layer(s->layer);
  if (!here) return Bad(s, "a layer change while on no layer");
  const LAYER_STATE* there = Layer(m.layer);
  bool allowed = false;
  // Every exit is checked, and a single exit leading to the requested layer within reach of the
  // user's square is enough.
  for (const ZBX_LAYEREXIT& exit : here->Desc().exits) {
    allowed = allowed || (exit.target == m.layer && std::abs(exit.square.x - s->squareX) <= kExitReach &&
                          std::abs(exit.square.y - s->squareY) <= kExitReach);
  }
  if (!there || !allowed) {
    Bad(s, "a layer change to " + std::to_string(m.layer) + " without an exit there");
    router_.SystemLine(s->id, "Hier geht es nicht zu dieser Ebene.");
    return PutBack(s);
  }
  // The old layer is kept before EnterLayer overwrites s->layer, because the arrival square
  // depends on the layer the user came from.
  const int16_t from = s->layer;
  EnterLayer(s, m.layer, there->ArrivalFrom(from));
  // Saving after the entry stores the new layer and square that EnterLayer wrote into the account.
  Save(s->account);
}

void WORLD_CORE::Warp(SESSION* s, const ZBXM_WARP& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a warp for another figure");
  const LAYER_STATE* there = Layer(m.layer);
  // A warp is accepted only for the exact layer that a /warp order stored in warpLayer through
  // Moderate. Without such an order, warpLayer is negative and the warp is refused.
  if (s->warpLayer < 0 || m.layer != s->warpLayer || !there) {
    Bad(s, "a warp that no warp command asked for");
    return PutBack(s);
  }
  // The permission is cleared before entering, so one order allows exactly one warp.
  s->warpLayer = -1;
  // A requested square that is not walkable is replaced by the layer's start square.
  const ZBX_SQUARE square = there->Desc().Walkable(m.squareX, m.squareY) ? ZBX_SQUARE{m.squareX, m.squareY} : there->Start();
  EnterLayer(s, m.layer, square);
  Save(s->account);
}
