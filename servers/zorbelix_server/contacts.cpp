// Every user's ignore and friend lists: the chat commands that keep them and the checks that use them.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"

namespace {

// Checked before each addition; the "full" texts below state the same number.
constexpr size_t kContactsMax = 100;  // entries of each list

// What the commands of one list say; texts in Windows-1252.
struct LIST_WORDS {
  CONTACT_LIST list;
  const char* add;       // the command that adds a name
  const char* remove;    // the command that removes one
  const char* show;      // the command that lists
  const char* added;     // "NAME" + added
  const char* removed;   // "NAME" + removed
  const char* missing;   // "NAME" + missing: not on the list
  const char* empty;     // the list is empty
  const char* heading;   // before the entries
  const char* full;      // the list holds kContactsMax entries
  const char* self;      // the user named themselves
};

// Here the same verb adds with a name and shows the list when used alone; ContactCommand tells the
// two apart by whether a name follows.
const LIST_WORDS kIgnoreWords = {
    CONTACT_LIST::IGNORED,
    "/ignore",
    "/unignore",
    "/ignore",
    " wird ignoriert.",
    " wird nicht mehr ignoriert.",
    " steht nicht auf Deiner Ignorierliste.",
    "Du ignorierst niemanden.",
    "Du ignorierst:",
    "Deine Ignorierliste ist voll (100 Namen). Nimm erst jemanden mit /unignore NAME heraus.",
    "Dich selbst kannst Du nicht ignorieren.",
};

// Here adding and showing use different verbs.
const LIST_WORDS kFriendWords = {
    CONTACT_LIST::FRIENDS,
    "/freund",
    "/unfreund",
    "/freunde",
    " ist jetzt Dein Freund.",
    " ist nicht mehr Dein Freund.",
    " steht nicht auf Deiner Freundesliste.",
    "Du hast noch keine Freunde eingetragen.",
    "Deine Freunde:",
    "Deine Freundesliste ist voll (100 Namen). Nimm erst jemanden mit /unfreund NAME heraus.",
    "Dich selbst kannst Du nicht als Freund eintragen.",
};

// Case-blind order of names, as the store lists them.
bool NameBefore(const std::string& a, const std::string& b) {
  // Compares byte by byte after tolower, so "anna" sorts before "Bert" even though 'B' comes
  // before 'a' in plain byte order.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The list whose command is `verb`, or null.
const LIST_WORDS* WordsOf(const std::string& verb) {
  // Returns the first table that names the verb; the two tables share no verb.
  for (const LIST_WORDS* w : {&kIgnoreWords, &kFriendWords}) {
    if (verb == w->add || verb == w->remove || verb == w->show) return w;
  }
  return nullptr;
}

const char* const kStoreTrouble = "Das hat gerade nicht geklappt. Versuch es sp\xE4ter noch einmal.";

// Compares account IDs only, not names.
bool Holds(const std::vector<CONTACT>& contacts, int64_t id) {
  return std::any_of(contacts.begin(), contacts.end(), [id](const CONTACT& c) { return c.id == id; });
}

}  // namespace

bool WORLD_CORE::Ignores(const SESSION& receiver, const SESSION& sender) {
  return Ignores(receiver, sender.account.id, sender.account.role);
}

// Only accounts with the USER role can be ignored, so lines from moderators and operators always
// reach the receiver, as the reply in ContactCommand tells the user.
bool WORLD_CORE::Ignores(const SESSION& receiver, int64_t account, ACCOUNT_ROLE role) {
  return role == ACCOUNT_ROLE::USER && Holds(receiver.ignored, account);
}

// Both lists must load. A failure on the first skips the second, and the error is logged with the
// store's reason.
bool WORLD_CORE::LoadContacts(SESSION* s) {
  if (store_->Contacts(s->account.id, CONTACT_LIST::IGNORED, &s->ignored) != STORE_RESULT::OK ||
      store_->Contacts(s->account.id, CONTACT_LIST::FRIENDS, &s->friends) != STORE_RESULT::OK) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot read the lists of %s: %s", s->account.name.c_str(), store_->LastError().c_str());
    return false;
  }
  return true;
}

// For friends, each entry gets an online mark: a session here takes precedence, otherwise the
// peers are asked if there are any. A negative layer prints just "online".
void WORLD_CORE::ShowContacts(SESSION* s, CONTACT_LIST list) {
  const LIST_WORDS& words = list == CONTACT_LIST::IGNORED ? kIgnoreWords : kFriendWords;
  const std::vector<CONTACT>& contacts = words.list == CONTACT_LIST::IGNORED ? s->ignored : s->friends;
  router_.SystemLine(s->id, contacts.empty() ? words.empty : words.heading);
  for (const CONTACT& c : contacts) {
    std::string entry = "  " + c.name;
    if (words.list == CONTACT_LIST::FRIENDS) {
      const SESSION* here = FindByName(c.name);
      PEER_PLAYER elsewhere;
      const bool online = here || (peers_ && peers_->FindPlayer(c.name, &elsewhere));
      const int16_t layer = here ? here->layer : elsewhere.layer;
      entry += !online ? " - offline" : layer >= 0 ? " - online, Ebene " + std::to_string(layer) : " - online";
    }
    router_.SystemLine(s->id, entry);
  }
}

// Only logged-in sessions that list `account` among their friends are told, never the account's
// own sessions.
void WORLD_CORE::TellFriends(int64_t account, const std::string& name, bool online) {
  const std::string line = name + (online ? " ist jetzt online." : " ist jetzt offline.");
  for (const auto& [id, other] : sessions_) {
    if (other.loggedIn && other.account.id != account && Holds(other.friends, account)) router_.SystemLine(id, line);
  }
}

// Only the first word matters, so any of the six verbs is recognized whatever follows it.
bool WORLD_CORE::IsContactCommand(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  return WordsOf(verb) != nullptr;
}

// Expects a line that IsContactCommand accepted, since `words` is used without a check. At most a
// verb and one name are accepted; a third word, a removal without a name, or a show-only verb
// followed by a name each get the usage line.
void WORLD_CORE::ContactCommand(SESSION* s, const std::string& line) {
  std::istringstream in(line);
  std::string verb, name, extra;
  in >> verb >> name >> extra;
  const LIST_WORDS* words = WordsOf(verb);
  std::vector<CONTACT>& contacts = words->list == CONTACT_LIST::IGNORED ? s->ignored : s->friends;
  const bool removing = verb == words->remove;
  const bool adding = verb == words->add && !name.empty();
  const bool showing = verb == words->show && name.empty();
  if (!extra.empty() || (removing && name.empty()) || (!removing && !adding && !showing)) {
    router_.SystemLine(s->id, std::string("So geht es: ") + words->add + " NAME, " + words->remove + " NAME, " +
                                  words->show + (words->show == words->add ? " allein" : "") + " zeigt die Liste.");
    return;
  }
  if (showing) {
    ShowContacts(s, words->list);
    return;
  }
  ACCOUNT other;
  // A name that ACCOUNT_NameValid rejects is treated as unknown without asking the store.
  const STORE_RESULT found = ACCOUNT_NameValid(name) ? store_->Find(name, &other) : STORE_RESULT::NOT_FOUND;
  if (found == STORE_RESULT::FAILED) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot look up %s: %s", name.c_str(), store_->LastError().c_str());
    router_.SystemLine(s->id, kStoreTrouble);
    return;
  }
  if (found == STORE_RESULT::NOT_FOUND) {
    router_.SystemLine(s->id, "Niemand hei\xDFt " + name + ".");
    return;
  }
  // Removal goes ahead for any known name, even one's own. The local copy is pruned either way,
  // and the reply depends on whether the store reported the entry as removed.
  if (removing) {
    const STORE_RESULT removed = store_->RemoveContact(s->account.id, words->list, other.id);
    if (removed == STORE_RESULT::FAILED) {
      LOG_Printf(nullptr, LOG_ERROR, "cannot change the lists of %s: %s", s->account.name.c_str(), store_->LastError().c_str());
      router_.SystemLine(s->id, kStoreTrouble);
      return;
    }
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), [&](const CONTACT& c) { return c.id == other.id; }),
                   contacts.end());
    router_.SystemLine(s->id, other.name + (removed == STORE_RESULT::OK ? words->removed : words->missing));
    return;
  }
  // The self and duplicate checks come before the limit, so they still get their own answer when
  // the list is full.
  if (other.id == s->account.id) {
    router_.SystemLine(s->id, words->self);
    return;
  }
  if (Holds(contacts, other.id)) {
    router_.SystemLine(s->id, other.name + words->added);
    return;
  }
  if (contacts.size() >= kContactsMax) {
    router_.SystemLine(s->id, words->full);
    return;
  }
  // The store is written first and the session's copy changes only after success, so a failure
  // leaves both unchanged.
  if (store_->AddContact(s->account.id, words->list, other.id) != STORE_RESULT::OK) {
    LOG_Printf(nullptr, LOG_ERROR, "cannot change the lists of %s: %s", s->account.name.c_str(), store_->LastError().c_str());
    router_.SystemLine(s->id, kStoreTrouble);
    return;
  }
  contacts.push_back({other.id, other.name});
  // Re-sorted to keep the store's case-blind order for ShowContacts.
  std::sort(contacts.begin(), contacts.end(),
            [](const CONTACT& a, const CONTACT& b) { return NameBefore(a.name, b.name); });
  router_.SystemLine(s->id, other.name + words->added);
  // Ignoring a moderator or operator is stored but has no effect, as Ignores shows.
  if (words->list == CONTACT_LIST::IGNORED && other.role != ACCOUNT_ROLE::USER) {
    router_.SystemLine(s->id, "Moderatoren und Betreiber erreichen Dich trotzdem.");
  }
}
