// Registration and login.
#include <cstring>
#include <ctime>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/accounts/password.h"
#include "servers/zorbelix_server/world_core.h"
#include "engine/common/src/base/tool_text.h"

namespace {

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

int32_t WORLD_CORE::VersionRefusal(int16_t version, int16_t patch) const {
  if (version < config_->minVersion || (version == config_->minVersion && patch < config_->minPatch)) {
    return ZBX_LOGIN_VERSION;
  }
  return -1;
}

bool WORLD_CORE::LookValid(const ZBX_LOOK& look) const {
  const WORLD_LIMITS& l = config_->limits;
  const bool hair = (look.hair >= 0 && look.hair <= l.hairMax) || look.hair == 99;
  return hair && look.armLeft >= 0 && look.armLeft <= l.armLeftMax && look.armRight >= 0 &&
         look.armRight <= l.armRightMax && look.body >= 0 && look.body <= l.bodyMax && look.sex >= 0 && look.sex <= 2;
}

void WORLD_CORE::Refuse(SESSION* s, int32_t code) {
  ZBXM_LOGINFAILED m{};
  m.reason = code;
  router_.ToUser(s->id, ZBX_Build(m));
  LOG_Printf(nullptr, LOG_INFO, "refused the login of user %u with code %d", s->id, code);
}

void WORLD_CORE::Register(SESSION* s, const ZBXM_FIRSTLOGIN& m) {
  if (const int32_t code = VersionRefusal(m.version, m.patch); code >= 0) return Refuse(s, code);
  if (LoggedInCount() >= config_->maxUsers) return Refuse(s, ZBX_LOGIN_FULL);
  ACCOUNT account;
  account.name = m.name;
  account.mail = ToolText_ToUtf8(m.mail);
  account.town = ToolText_ToUtf8(m.town);
  account.look = {m.hair, m.armLeft, m.armRight, m.body, m.sex};
  bool valid = ACCOUNT_NameValid(m.name) && m.password[0] != '\0' && LookValid(account.look);
  for (int i = 0; i < kZbxHobbies; ++i) {
    account.hobbies[i] = m.hobbies[i];
    valid = valid && m.hobbies[i] >= 0 && m.hobbies[i] < config_->limits.hobbyCount;
  }
  for (int i = 0; i < kZbxStats; ++i) {
    account.stats[i] = m.stats[i];
    valid = valid && m.stats[i] >= 0 && m.stats[i] <= 9;
  }
  if (!valid) {
    Bad(s, "a registration with values out of range");
    return Refuse(s, ZBX_LOGIN_NOTCREATED);
  }
  const uint64_t ticket = nextTicket_++;
  pendingLogins_[ticket] = PENDING_LOGIN{s->id, true, account};
  s->loginPending = true;
  passwords_.Hash(ticket, m.password, config_->passwordCost);
}

void WORLD_CORE::FinishRegister(SESSION* s, ACCOUNT account, const PASSWORD_RESULT& result) {
  if (!result.ok) return Refuse(s, ZBX_LOGIN_NOTCREATED);
  // Others may have come in while the password was hashed.
  if (LoggedInCount() >= config_->maxUsers) return Refuse(s, ZBX_LOGIN_FULL);
  account.passwordHash = result.hash;
  switch (store_->Create(&account)) {
    case STORE_RESULT::OK:
      LOG_Printf(nullptr, LOG_INFO, "registered %s", account.name.c_str());
      if (!ClaimLogin(s, account)) return;
      return Admit(s, account);
    case STORE_RESULT::NAME_TAKEN:
      return Refuse(s, ZBX_LOGIN_NAMETAKEN);
    default:
      LOG_Printf(nullptr, LOG_ERROR, "cannot register %s: %s", account.name.c_str(), store_->LastError().c_str());
      return Refuse(s, ZBX_LOGIN_NOTCREATED);
  }
}

void WORLD_CORE::Login(SESSION* s, const ZBXM_LOGIN& m) {
  if (const int32_t code = VersionRefusal(m.version, m.patch); code >= 0) return Refuse(s, code);
  ACCOUNT account;
  const STORE_RESULT found = store_->Find(m.name, &account);
  if (found == STORE_RESULT::FAILED) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot load the account %s: %s", m.name, store_->LastError().c_str());
    return Refuse(s, ZBX_LOGIN_NOTLOADED);
  }
  // An unknown name and a wrong password get the same answer.
  if (found == STORE_RESULT::NOT_FOUND) return Refuse(s, ZBX_LOGIN_NOTFOUND);
  const uint64_t ticket = nextTicket_++;
  pendingLogins_[ticket] = PENDING_LOGIN{s->id, false, account};
  s->loginPending = true;
  passwords_.Verify(ticket, m.password, account.passwordHash);
}

void WORLD_CORE::FinishLogin(SESSION* s, const ACCOUNT& account, bool passwordMatches) {
  if (!passwordMatches) return Refuse(s, ZBX_LOGIN_NOTFOUND);
  if (account.status == ACCOUNT_BLOCKED) return Refuse(s, ZBX_LOGIN_BLOCKED);
  if (FindByName(account.name)) return Refuse(s, ZBX_LOGIN_ALREADYON);
  if (LoggedInCount() >= config_->maxUsers) return Refuse(s, ZBX_LOGIN_FULL);
  if (!ClaimLogin(s, account)) return;
  Admit(s, account);
}

bool WORLD_CORE::ClaimLogin(SESSION* s, const ACCOUNT& account) {
  if (!peers_) return true;
  switch (peers_->ClaimLogin(account.id)) {
    case WORLD_PEERS::CLAIM::OK:
      return true;
    case WORLD_PEERS::CLAIM::TAKEN:
      LOG_Printf(nullptr, LOG_INFO, "%s is logged in on another node", account.name.c_str());
      Refuse(s, ZBX_LOGIN_ALREADYON);
      return false;
    default:
      Refuse(s, ZBX_LOGIN_SERVERERROR);
      return false;
  }
}

void WORLD_CORE::FinishLogins() {
  for (const PASSWORD_RESULT& result : passwords_.Finished()) {
    const auto it = pendingLogins_.find(result.ticket);
    if (it == pendingLogins_.end()) continue;  // the user has left meanwhile
    PENDING_LOGIN pending = std::move(it->second);
    pendingLogins_.erase(it);
    SESSION* s = Find(pending.id);
    if (!s) continue;
    s->loginPending = false;
    if (pending.registering) {
      FinishRegister(s, std::move(pending.account), result);
    } else {
      FinishLogin(s, pending.account, result.ok);
    }
  }
}

void WORLD_CORE::Admit(SESSION* s, const ACCOUNT& account) {
  // The user comes back where they left, or to the first layer's start; the layer they are put on
  // is saved with the login.
  ZBX_SQUARE square{account.lastX, account.lastY};
  const LAYER_STATE* layer = Layer(account.lastLayer);
  if (!layer || !layer->Desc().Walkable(square.x, square.y)) {
    layer = Layer(config_->layers.front().layer);
    square = layer->Start();
  }
  s->account = account;
  s->account.lastLogin = Now();
  s->account.lastLayer = layer->Desc().layer;
  s->account.lastX = square.x;
  s->account.lastY = square.y;
  if (!Save(s->account) || !LoadContacts(s)) {
    if (peers_) peers_->ReleaseLogin(account.id);
    return Refuse(s, ZBX_LOGIN_SERVERERROR);
  }
  s->loggedIn = true;
  ZBXM_LOGINOK ok{};
  ok.id = static_cast<int32_t>(s->id);
  std::snprintf(ok.greeting, sizeof ok.greeting, "%s", config_->greeting.c_str());
  router_.ToUser(s->id, ZBX_Build(ok));
  LOG_Printf(nullptr, LOG_INFO, "%s logged in as user %u (%s)", account.name.c_str(), s->id,
             ACCOUNT_RoleName(account.role));
  EnterLayer(s, layer->Desc().layer, square);
  TellFriends(s->account.id, s->account.name, true);
  if (peers_) peers_->LoggedIn(PeerFigure(*s));
}
