// Moves, faces, gestures, body parts, hobbies, stats and figure info.
#include <cstdio>

#include "engine/platform/plat_charset.h"
#include "servers/zorbelix_server/world_core.h"
#include "zorbelix_client/client/sharedsource/zbx_iteminfo.h"

namespace {

constexpr int32_t kSquarePixels = 64;
constexpr int32_t kExpressions = 16;

}  // namespace

void WORLD_CORE::Move(SESSION* s, const ZBXM_MOVE& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a move for another figure");
  const LAYER_STATE* layer = Layer(s->layer);
  if (!layer) return Bad(s, "a move while on no layer");
  // Negative positions are refused before dividing, because integer division rounds toward zero:
  // -10 / 64 would give square 0.
  if (m.destX < 0 || m.destY < 0) return Bad(s, "a move to a negative position");
  // The destination arrives in pixels. For example, 160 / 64 = 2 selects square 2, the square
  // whose center WORLD_ItemMessage puts at pixel 160.
  const int32_t x = m.destX / kSquarePixels;
  const int32_t y = m.destY / kSquarePixels;
  if (!layer->Desc().Walkable(x, y)) return Bad(s, "a move onto a blocked square");
  // The rate limit is taken only after the square is known to be walkable, so a refused move costs
  // nothing from the allowance.
  if (!s->moves.Take(nowMs_)) return Bad(s, "moves faster than allowed");
  s->squareX = x;
  s->squareY = y;
  s->account.lastX = x;
  s->account.lastY = y;
  // Marks the account for the next periodic position save; the move itself does not write to the
  // store.
  s->walked = true;
  // A receiver that falls behind gets only the figure's newest destination.
  const std::vector<uint8_t> message = ZBX_Build(m);
  router_.ToLayer(s->layer, message, s->id, s->id);
  if (peers_) peers_->Did(s->layer, s->id, message);
}

void WORLD_CORE::SaveWalked() {
  std::vector<SESSION*> walked;
  for (auto& [id, s] : sessions_) {
    if (s.loggedIn && s.walked) walked.push_back(&s);
  }
  SavePositions(walked);
}

void WORLD_CORE::Face(SESSION* s, const ZBXM_FACE& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a face for another figure");
  // Expressions run from 0 to 15; ChangeLook uses the same range, kExpressions - 1.
  if (m.expression < 0 || m.expression >= kExpressions) return Bad(s, "an expression out of range");
  s->expression = static_cast<int16_t>(m.expression);
  router_.ToLayer(s->layer, ZBX_Build(m), s->id);
  if (peers_) peers_->Did(s->layer, s->id, ZBX_Build(m));
}

void WORLD_CORE::Gesture(SESSION* s, const ZBXM_GESTURE& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a gesture for another figure");
  router_.ToLayer(s->layer, ZBX_Build(m), s->id);
  if (peers_) peers_->Did(s->layer, s->id, ZBX_Build(m));
}

void WORLD_CORE::BodyPart(SESSION* s, const ZBXM_BODYPART& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a body part for another figure");
  // The change is tried on a copy, so a part number that fails LookValid leaves the account's look
  // untouched.
  ZBX_LOOK look = s->account.look;
  int16_t* parts[] = {&look.hair, &look.armLeft, &look.armRight, &look.body};
  if (m.part < ZBX_PART_HAIR || m.part > ZBX_PART_BODY) return Bad(s, "an unknown body part");
  *parts[m.part] = m.number;
  if (!LookValid(look)) return Bad(s, "a body part number out of range");
  s->account.look = look;
  // Nothing is sent when the save fails, so clients never see a look the store does not hold.
  if (!Save(s->account)) return;
  // Everyone on the layer, the sender too: the client applies it to its own figure on receipt.
  router_.ToLayer(s->layer, ZBX_Build(m));
  if (peers_) peers_->Did(s->layer, s->id, ZBX_Build(m));
}

void WORLD_CORE::Hobby(SESSION* s, const ZBXM_HOBBY& m) {
  if (m.id != static_cast<int32_t>(s->id)) return Bad(s, "a hobby for another figure");
  // Kind 0 sets a hobby, whose value must be below the configured hobby count. Kind 1 sets a stat
  // from 0 to 9. Any other kind is a bad message.
  if (m.kind == 0 && m.index >= 0 && m.index < kZbxHobbies && m.value >= 0 && m.value < config_->limits.hobbyCount) {
    s->account.hobbies[m.index] = m.value;
  } else if (m.kind == 1 && m.index >= 0 && m.index < kZbxStats && m.value >= 0 && m.value <= 9) {
    s->account.stats[m.index] = m.value;
  } else {
    return Bad(s, "a hobby or stat out of range");
  }
  Save(s->account);
}

void WORLD_CORE::RequestInfo(SESSION* s, const ZBXM_REQUESTINFO& m) {
  ZBXM_FIGURINFO card;
  if (CardOf(static_cast<uint32_t>(m.id), &card)) return router_.ToUser(s->id, ZBX_Build(card));
  // A figure of another node is asked of its node; else the figure may just have left.
  if (peers_) peers_->AskCard(static_cast<uint32_t>(m.id), s->id);
}

// Only logged-in sessions on this node have a card. False sends RequestInfo to the peers, if any.
bool WORLD_CORE::CardOf(uint32_t id, ZBXM_FIGURINFO* card) const {
  const auto it = sessions_.find(id);
  if (it == sessions_.end() || !it->second.loggedIn) return false;
  const ACCOUNT& account = it->second.account;
  *card = ZBXM_FIGURINFO{};
  card->id = static_cast<int32_t>(id);
  for (int i = 0; i < kZbxHobbies; ++i) card->hobbies[i] = account.hobbies[i];
  for (int i = 0; i < kZbxStats; ++i) card->stats[i] = account.stats[i];
  // The town is kept in UTF-8 but the card field takes Windows-1252, so it is converted into the
  // fixed-size field.
  PLAT_Utf8ToCp1252(account.town.c_str(), card->town, sizeof card->town);
  return true;
}

void WORLD_CORE::ChangeLook(SESSION* s, int16_t field, int16_t value) {
  // Fields left at -1 in the message are the ones not changed; only the chosen field gets its new
  // value below.
  ZBXM_LOOK m = {-1, -1, -1, -1, -1, -1, static_cast<int32_t>(s->id)};
  ZBX_LOOK look = s->account.look;
  const int16_t limits[] = {config_->limits.hairMax, config_->limits.armLeftMax, config_->limits.armRightMax,
                            config_->limits.bodyMax, kExpressions - 1, 2};
  int16_t* lookFields[] = {&look.hair, &look.armLeft, &look.armRight, &look.body, &s->expression, &look.sex};
  int16_t* messageFields[] = {&m.hair, &m.armLeft, &m.armRight, &m.body, &m.expression, &m.sex};
  // Field numbers 0 to 5 select hair, left arm, right arm, body, expression and sex. Any other
  // number is ignored without a bad message.
  if (field < 0 || field > 5) return;
  int16_t next = value;
  if (value == ZBXITEM_LOOK_RANDOM) {
    const int16_t low = field == 5 ? 1 : 0;
    const int16_t span = static_cast<int16_t>(limits[field] - low + 1);
    // A random value is never the current one. It adds an offset from 1 to span - 1 to the current
    // value, modulo span. Example: hair 2, limit 5 (span 6), nextItemNumber_ 7 gives (2 + 1 + 7 %
    // 5) % 6 = 5. For sex (low 1, limit 2), 1 becomes 2 and 2 becomes 1.
    next = span > 1 ? static_cast<int16_t>(low + (*lookFields[field] - low + 1 + nextItemNumber_ % (span - 1)) % span) : low;
  }
  if (next < 0 || next > limits[field]) return;
  *lookFields[field] = next;
  *messageFields[field] = next;
  // The expression is stored in the session, not in the account look, so it changes without being
  // saved.
  s->account.look = look;
  if (!Save(s->account)) return;
  router_.ToLayer(s->layer, ZBX_Build(m));
  if (peers_) peers_->Did(s->layer, s->id, ZBX_Build(m));
}
