// Registration and login.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/accounts/password.h"
#include "servers/zorbelix_server/world_core.h"
#include "engine/common/src/base/tool_text.h"

namespace {

// Wall-clock seconds; Admitted stores this as lastLogin.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

// Returns the refusal code, or -1 when the client is new enough. The patch only counts when the
// version equals the minimum. Example: with a minimum of 3.2, versions 2.9 and 3.1 are refused,
// while 3.2 and 4.0 pass.
int32_t WORLD_CORE::VersionRefusal(int16_t version, int16_t patch) const {
  if (version < config_->minVersion || (version == config_->minVersion && patch < config_->minPatch)) {
    return ZBX_LOGIN_VERSION;
  }
  return -1;
}

bool WORLD_CORE::LookValid(const ZBX_LOOK& look) const {
  const WORLD_LIMITS& l = config_->limits;
  // Hair 99 is accepted beyond the configured range; sex must be 0, 1 or 2.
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

// Registration runs in steps: it checks the values and starts a password hash here. FinishLogins
// then passes the hash to FinishRegister, which calls WriteAdmission to create the account.
// FinishAdmission finally calls Admit.
void WORLD_CORE::Register(SESSION* s, const ZBXM_FIRSTLOGIN& m) {
  if (const int32_t code = VersionRefusal(m.version, m.patch); code >= 0) return Refuse(s, code);
  // PlacesTaken counts logged-in users plus admissions still being written, so places already
  // promised are not given out twice.
  if (PlacesTaken() >= config_->maxUsers) return Refuse(s, ZBX_LOGIN_FULL);
  ACCOUNT account;
  account.name = m.name;
  account.mail = ToolText_ToUtf8(m.mail);
  account.town = ToolText_ToUtf8(m.town);
  account.look = {m.hair, m.armLeft, m.armRight, m.body, m.sex};
  // Every field is copied even when one is invalid. All checks are folded into valid, and the
  // refusal comes only after both loops.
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
  // Each asynchronous step gets a fresh ticket. pendingLogins_ maps the ticket back to the session
  // id and the account being built.
  const uint64_t ticket = nextTicket_++;
  pendingLogins_[ticket] = PENDING_LOGIN{s->id, true, false, account};
  // loginPending stays set until TakePending takes this ticket's result.
  s->loginPending = true;
  // The result arrives later through passwords_.Finished() in FinishLogins, carrying this ticket.
  passwords_.Hash(ticket, m.password, config_->passwordCost);
}

void WORLD_CORE::FinishRegister(SESSION* s, ACCOUNT account, const PASSWORD_RESULT& result) {
  if (!result.ok) return Refuse(s, ZBX_LOGIN_NOTCREATED);
  // Others may have come in while the password was hashed.
  if (PlacesTaken() >= config_->maxUsers) return Refuse(s, ZBX_LOGIN_FULL);
  account.passwordHash = result.hash;
  WriteAdmission(s, true, Admitted(std::move(account)));
}

void WORLD_CORE::Login(SESSION* s, const ZBXM_LOGIN& m) {
  if (const int32_t code = VersionRefusal(m.version, m.patch); code >= 0) return Refuse(s, code);
  ACCOUNT account;
  // Find fills account and reports FAILED, NOT_FOUND or a found account. Only FAILED is logged as
  // an error.
  const STORE_RESULT found = store_->Find(m.name, &account);
  if (found == STORE_RESULT::FAILED) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot load the account %s: %s", m.name, store_->LastError().c_str());
    return Refuse(s, ZBX_LOGIN_NOTLOADED);
  }
  // An unknown name and a wrong password get the same answer.
  if (found == STORE_RESULT::NOT_FOUND) return Refuse(s, ZBX_LOGIN_NOTFOUND);
  const uint64_t ticket = nextTicket_++;
  pendingLogins_[ticket] = PENDING_LOGIN{s->id, false, false, account};
  s->loginPending = true;
  // FinishLogin treats result.ok of this verification as "password matches".
  passwords_.Verify(ticket, m.password, account.passwordHash);
}

void WORLD_CORE::FinishLogin(SESSION* s, const ACCOUNT& account, bool passwordMatches) {
  // The checks run in this order: password, blocked status, a user already on, then capacity. A
  // wrong password therefore reveals nothing about the block.
  if (!passwordMatches) return Refuse(s, ZBX_LOGIN_NOTFOUND);
  if (account.status == ACCOUNT_BLOCKED) return Refuse(s, ZBX_LOGIN_BLOCKED);
  // NameTaken also counts names whose admission is still being written, so two parallel logins of
  // one account cannot both pass.
  if (NameTaken(account.name)) return Refuse(s, ZBX_LOGIN_ALREADYON);
  if (PlacesTaken() >= config_->maxUsers) return Refuse(s, ZBX_LOGIN_FULL);
  WriteAdmission(s, false, Admitted(account));
}

// Example: if the stored layer no longer exists or the stored square is not walkable, the user
// goes to the start square of the first configured layer. The time of this login is stamped as
// well.
ACCOUNT WORLD_CORE::Admitted(ACCOUNT account) const {
  // The user comes back where they left, or to the first layer's start.
  ZBX_SQUARE square{account.lastX, account.lastY};
  const LAYER_STATE* layer = Layer(account.lastLayer);
  if (!layer || !layer->Desc().Walkable(square.x, square.y)) {
    layer = Layer(config_->layers.front().layer);
    square = layer->Start();
  }
  account.lastLogin = Now();
  // The layer number is taken from the resolved layer, so a fallback is written back into the
  // account.
  account.lastLayer = layer->Desc().layer;
  account.lastX = square.x;
  account.lastY = square.y;
  return account;
}

// A third ticket marks the entry as writing. PlacesTaken and NameTaken count such entries, which
// hold a place and a name until the write finishes.
void WORLD_CORE::WriteAdmission(SESSION* s, bool registering, const ACCOUNT& account) {
  const uint64_t ticket = nextTicket_++;
  pendingLogins_[ticket] = PENDING_LOGIN{s->id, registering, true, account};
  s->loginPending = true;
  if (registering) {
    writer_.Create(ticket, account);
  } else {
    writer_.Save(ticket, account);
  }
}

void WORLD_CORE::FinishAdmission(SESSION* s, const ACCOUNT_WRITE& write) {
  // For a new account, NAME_TAKEN gets its own refusal and any other failure is refused as not
  // created. For an existing account, a failed save is refused as a server error.
  if (write.create) {
    switch (write.result) {
      case STORE_RESULT::OK:
        LOG_Printf(nullptr, LOG_INFO, "registered %s", write.account.name.c_str());
        break;
      case STORE_RESULT::NAME_TAKEN:
        return Refuse(s, ZBX_LOGIN_NAMETAKEN);
      default:
        LOG_Printf(nullptr, LOG_ERROR, "cannot register %s: %s", write.account.name.c_str(), write.error.c_str());
        return Refuse(s, ZBX_LOGIN_NOTCREATED);
    }
  } else if (write.result != STORE_RESULT::OK) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot save the account %s: %s", write.account.name.c_str(), write.error.c_str());
    return Refuse(s, ZBX_LOGIN_SERVERERROR);
  }
  // ClaimLogin sends its own refusal, so a failed claim only needs to stop here.
  if (!ClaimLogin(s, write.account)) return;
  Admit(s, write.account);
}

bool WORLD_CORE::ClaimLogin(SESSION* s, const ACCOUNT& account) {
  // Without peers this node alone decides, and every claim succeeds.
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

// The entry is moved out and erased, so each ticket is finished at most once. The result is null
// when the session is gone; otherwise the session's loginPending flag is cleared.
SESSION* WORLD_CORE::TakePending(uint64_t ticket, PENDING_LOGIN* pending) {
  const auto it = pendingLogins_.find(ticket);
  if (it == pendingLogins_.end()) return nullptr;  // the user has left meanwhile
  *pending = std::move(it->second);
  pendingLogins_.erase(it);
  SESSION* s = Find(pending->id);
  if (s) s->loginPending = false;
  return s;
}

void WORLD_CORE::FinishLogins() {
  PENDING_LOGIN pending;
  for (const PASSWORD_RESULT& result : passwords_.Finished()) {
    SESSION* s = TakePending(result.ticket, &pending);
    if (!s) continue;
    if (pending.registering) {
      FinishRegister(s, std::move(pending.account), result);
    } else {
      FinishLogin(s, pending.account, result.ok);
    }
  }
  // A write that finds its user gone is kept: a created account stays for the next login.
  for (const ACCOUNT_WRITE& write : writer_.Finished()) {
    if (SESSION* s = TakePending(write.ticket, &pending)) FinishAdmission(s, write);
  }
}

bool WORLD_CORE::NameTaken(const std::string& name) {
  if (FindByName(name)) return true;
  // Only entries in the writing step hold a name; entries still waiting for a password do not.
  return std::any_of(pendingLogins_.begin(), pendingLogins_.end(), [&name](const auto& entry) {
    return entry.second.writing && WORLD_SameName(entry.second.account.name, name);
  });
}

// Example: 48 logged-in users and 2 pending writes give 50, so with maxUsers 50 a further login is
// refused as full.
int32_t WORLD_CORE::PlacesTaken() const {
  const auto writing = std::count_if(pendingLogins_.begin(), pendingLogins_.end(),
                                     [](const auto& entry) { return entry.second.writing; });
  return LoggedInCount() + static_cast<int32_t>(writing);
}

void WORLD_CORE::Admit(SESSION* s, const ACCOUNT& account) {
  s->account = account;
  // If the contacts cannot be loaded, the claim held with the peers is released and the session
  // stays logged out.
  if (!LoadContacts(s)) {
    if (peers_) peers_->ReleaseLogin(account.id);
    return Refuse(s, ZBX_LOGIN_SERVERERROR);
  }
  // loggedIn is set only once the contacts are loaded, so from here on FiguresOn, Players,
  // PlacesTaken and the layer loops see this user.
  s->loggedIn = true;
  ZBXM_LOGINOK ok{};
  ok.id = static_cast<int32_t>(s->id);
  std::snprintf(ok.greeting, sizeof ok.greeting, "%s", config_->greeting.c_str());
  router_.ToUser(s->id, ZBX_Build(ok));
  LOG_Printf(nullptr, LOG_INFO, "%s logged in as user %u (%s)", account.name.c_str(), s->id,
             ACCOUNT_RoleName(account.role));
  // Admitted has already checked this square, so EnterLayer gets a layer that exists.
  EnterLayer(s, account.lastLayer, {account.lastX, account.lastY});
  TellFriends(s->account.id, s->account.name, true);
  if (peers_) peers_->LoggedIn(PeerFigure(*s));
}
