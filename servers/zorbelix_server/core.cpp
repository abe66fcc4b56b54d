// The world server's core: sessions, checking and dispatch of received messages.
#include "engine/common/src/base/log.h"
#include "engine/common/src/pack/le32.h"
#include "engine/net/src/netplaymsg.h"
#include "servers/zorbelix_server/world_core.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"

namespace {

// Reads message T from the record; false when it is too short.
template <class T>
bool ReadAs(const uint8_t* record, uint32_t length, T* message) {
  return ZBX_Read(record, length, message);
}

}  // namespace

WORLD_CORE::WORLD_CORE(const WORLD_CONFIG* config, ACCOUNT_STORE* store, WORLD_OUTBOX* outbox)
    : config_(config), store_(store), router_(outbox, &sessions_) {
  // Each layer described in the configuration gets its own state, looked up by layer number.
  // SpawnItems(0) places the first items before any tick has run.
  for (const ZBX_LAYERDESC& desc : config_->layers) layers_[desc.layer] = std::make_unique<LAYER_STATE>(&desc);
  SpawnItems(0);
}

const LAYER_STATE* WORLD_CORE::Layer(int16_t number) const {
  const auto it = layers_.find(number);
  return it == layers_.end() ? nullptr : it->second.get();
}

// Gives null for a layer number the configuration does not describe, like Layer. Callers check for
// null before use.
LAYER_STATE* WORLD_CORE::MutableLayer(int16_t number) {
  const auto it = layers_.find(number);
  return it == layers_.end() ? nullptr : it->second.get();
}

SESSION* WORLD_CORE::Find(uint32_t id) {
  const auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : &it->second;
}

// Only logged-in sessions are searched, one by one, with names compared by WORLD_SameName, so case
// in A to Z does not matter.
SESSION* WORLD_CORE::FindByName(const std::string& name) {
  for (auto& [id, s] : sessions_) {
    if (s.loggedIn && WORLD_SameName(s.account.name, name)) return &s;
  }
  return nullptr;
}

int32_t WORLD_CORE::LoggedInCount() const {
  int32_t count = 0;
  for (const auto& [id, s] : sessions_) count += s.loggedIn ? 1 : 0;
  return count;
}

// Assigning under id replaces any session already kept under that id with a fresh, not-logged-in
// one.
void WORLD_CORE::UserConnected(uint32_t id) {
  SESSION s;
  s.id = id;
  s.chat = RATE_LIMIT(config_->rates.chatLines, 10000);
  s.moves = RATE_LIMIT(config_->rates.moves, 10000);
  sessions_[id] = s;
}

void WORLD_CORE::UserRemoved(uint32_t id) {
  SESSION* s = Find(id);
  if (!s) return;
  // For a logged-in user, this leaves the layer first, then saves the whole account, tells friends
  // and frees the login on other nodes.
  if (s->loggedIn) {
    LOG_Printf(nullptr, LOG_INFO, "%s (%u) left the world", s->account.name.c_str(), id);
    LeaveLayer(s);
    Save(s->account);
    TellFriends(s->account.id, s->account.name, false);
    if (peers_) {
      peers_->LoggedOut(s->account.id);
      peers_->ReleaseLogin(s->account.id);
    }
  }
  // Drops the offer waiting for this user. The loop below drops offers this user made. A giver's
  // item was already taken from them in GiveItem, so a dropped offer's item goes to no one.
  offers_.erase(id);
  // A password job still under way for the user finds no one when it is done (the ID may be
  // handed to a new connection meanwhile).
  for (auto it = pendingLogins_.begin(); it != pendingLogins_.end();) {
    it = it->second.id == id ? pendingLogins_.erase(it) : std::next(it);
  }
  for (auto it = offers_.begin(); it != offers_.end();) it = it->second.first == id ? offers_.erase(it) : std::next(it);
  sessions_.erase(id);
}

void WORLD_CORE::Close() {
  std::vector<SESSION*> leaving;
  for (auto& [id, s] : sessions_) {
    if (!s.loggedIn) continue;
    LOG_Printf(nullptr, LOG_INFO, "%s (%u) left the world", s.account.name.c_str(), id);
    leaving.push_back(&s);
  }
  // At shutdown only positions are written, in one call for all logged-in users, rather than each
  // account in full.
  SavePositions(leaving);
  offers_.clear();
  sessions_.clear();
}

void WORLD_CORE::SavePositions(const std::vector<SESSION*>& sessions) {
  if (sessions.empty()) return;
  std::vector<ACCOUNT_POSITION> positions;
  for (SESSION* s : sessions) {
    positions.push_back({s->account.id, s->account.lastLayer, s->account.lastX, s->account.lastY});
    // The flag is cleared for each session handed in, whatever the store answers, so SaveWalked
    // takes it again only after a new move.
    s->walked = false;
  }
  if (store_->SavePositions(positions) != STORE_RESULT::OK) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot save the positions of %zu users: %s", positions.size(),
               store_->LastError().c_str());
  }
}

bool WORLD_CORE::Save(const ACCOUNT& account) {
  if (store_->Update(account) == STORE_RESULT::OK) return true;
  LOG_Printf(nullptr, LOG_ERROR, "cannot save the account %s: %s", account.name.c_str(), store_->LastError().c_str());
  return false;
}

void WORLD_CORE::Bad(SESSION* s, const std::string& reason) {
  ++s->badMessages;
  LOG_Printf(nullptr, LOG_WARNING, "dropped a message of user %u (%s): %s", s->id,
             s->loggedIn ? s->account.name.c_str() : "not logged in", reason.c_str());
  // Comparing with == disconnects exactly once, when the count reaches the limit. Bad messages
  // after that are still logged but do not disconnect again.
  if (s->badMessages == config_->rates.badMessages) {
    LOG_Printf(nullptr, LOG_WARNING, "disconnecting user %u after %d bad messages", s->id, s->badMessages);
    router_.Disconnect(s->id);
  }
}

void WORLD_CORE::Receive(uint32_t sender, const uint8_t* data, uint32_t length, int64_t nowMs) {
  nowMs_ = nowMs;
  received_.Count(nowMs);
  SESSION* s = Find(sender);
  if (!s) return;
  // The checks run from cheapest to most specific: prefix length, module, known number, body size,
  // then checksum plus the number repeated in the body's first four bytes. Each failure counts as
  // a bad message.
  if (length < NETPLAYMSG_PREFIX) return Bad(s, "shorter than an application message");
  uint32_t bodyLength = 0;
  const uint8_t* body = NETPLAYMSG_Parse(data, length, &bodyLength);
  const int16_t module = NETPLAYMSG_Module(data);
  const int16_t id = NETPLAYMSG_Id(data);
  if (module != ZBXMSG_MODULE) return Bad(s, "module " + std::to_string(module) + " is not served");
  const ZBXMSG& table = ZBXMSG_Table();
  if (!table.Valid(id)) return Bad(s, "unknown message number " + std::to_string(id));
  if (bodyLength < table.Entry(id).size) {
    return Bad(s, "message " + std::to_string(id) + " has " + std::to_string(bodyLength) + " bytes, needs " +
                      std::to_string(table.Entry(id).size));
  }
  if (!table.Check(body, bodyLength) || static_cast<int32_t>(LE32_Get(body)) != id) {
    return Bad(s, "message " + std::to_string(id) + " has a wrong header or checksum");
  }
  // Before login, only the two login messages pass. Once logged in, or while a login is pending,
  // those two are refused, so a session cannot log in twice.
  if (!s->loggedIn && id != ZBXMSG_FIRSTLOGIN && id != ZBXMSG_LOGIN) {
    return Bad(s, "message " + std::to_string(id) + " before the login");
  }
  if ((s->loggedIn || s->loginPending) && (id == ZBXMSG_FIRSTLOGIN || id == ZBXMSG_LOGIN)) {
    return Bad(s, "a second login");
  }
  Dispatch(s, id, body, bodyLength);
}

void WORLD_CORE::Dispatch(SESSION* s, int32_t number, const uint8_t* record, uint32_t length) {
// Each case reads the record into its message type and calls the handler only when ReadAs
// succeeds. A failed read returns without counting a bad message.
#define ZBX_ON(NUMBER, TYPE, CALL)          \
  case NUMBER: {                            \
    TYPE m;                                 \
    if (ReadAs(record, length, &m)) CALL;   \
    return;                                 \
  }
  switch (number) {
    ZBX_ON(ZBXMSG_FIRSTLOGIN, ZBXM_FIRSTLOGIN, Register(s, m))
    ZBX_ON(ZBXMSG_LOGIN, ZBXM_LOGIN, Login(s, m))
    ZBX_ON(ZBXMSG_CHANGELAYER, ZBXM_CHANGELAYER, ChangeLayer(s, m))
    ZBX_ON(ZBXMSG_WARP, ZBXM_WARP, Warp(s, m))
    ZBX_ON(ZBXMSG_MOVE, ZBXM_MOVE, Move(s, m))
    ZBX_ON(ZBXMSG_FACE, ZBXM_FACE, Face(s, m))
    ZBX_ON(ZBXMSG_GESTURE, ZBXM_GESTURE, Gesture(s, m))
    ZBX_ON(ZBXMSG_BODYPART, ZBXM_BODYPART, BodyPart(s, m))
    ZBX_ON(ZBXMSG_HOBBY, ZBXM_HOBBY, Hobby(s, m))
    ZBX_ON(ZBXMSG_CHAT, ZBXM_CHAT, Chat(s, m, nowMs_))
    ZBX_ON(ZBXMSG_REQUESTINFO, ZBXM_REQUESTINFO, RequestInfo(s, m))
    ZBX_ON(ZBXMSG_QUERYANSWER, ZBXM_QUERYANSWER, Answer(s, m.id, m.answer, false))
    ZBX_ON(ZBXMSG_ITEMTAKEN, ZBXM_ITEMTAKEN, TakeItem(s, m))
    ZBX_ON(ZBXMSG_ITEMREMOVED, ZBXM_ITEMREMOVED, DiscardItem(s, m))
    ZBX_ON(ZBXMSG_USEITEM, ZBXM_USEITEM, UseItem(s, m))
    ZBX_ON(ZBXMSG_GIVEITEM, ZBXM_GIVEITEM, GiveItem(s, m))
    ZBX_ON(ZBXMSG_ACCEPTITEM, ZBXM_ACCEPTITEM, AcceptItem(s, m))
    ZBX_ON(ZBXMSG_MUSICCHOICE, ZBXM_MUSICCHOICE, Answer(s, m.id, m.title, true))
    default:
      // Numbers that pass the table check but have no case here are server-to-client messages.
      Bad(s, "message " + std::to_string(number) + " is not sent by clients");
  }
#undef ZBX_ON
}

void WORLD_CORE::Tick(int64_t nowMs) {
  nowMs_ = nowMs;
  // Logins whose password work has finished are completed before items spawn, events end and the
  // countdown runs within the same tick.
  FinishLogins();
  SpawnItems(nowMs);
  EndDueEvents(nowMs);
  CountDown();
  // Positions of users who walked are saved at most once per positionSaveSeconds. For example, 30
  // seconds means 30000 ms after the last save.
  if (nowMs - positionsSavedMs_ >= config_->positionSaveSeconds * 1000LL) {
    positionsSavedMs_ = nowMs;
    SaveWalked();
  }
}

// Only ASCII A to Z are folded, so "Anna" equals "aNNA". Other bytes, such as UTF-8 letters, must
// match exactly. Names of different byte length are never equal.
bool WORLD_SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string WORLD_Counted(int64_t count, const char* singular, const char* plural) {
  // For example, count 1 with "Stimme"/"Stimmen" gives "1 Stimme", while 0 or 2 give "0 Stimmen"
  // and "2 Stimmen".
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}
