// Chat commands of moderators and operators: lines that start with "/".
#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"
#include "engine/common/src/base/tool_text.h"

namespace {

constexpr int32_t kEventSecondsMin = 5;
constexpr int32_t kEventSecondsMax = 600;
// 24 * 60 = 1440 minutes, so a mute lasts at most one day.
constexpr int32_t kMuteMinutesMax = 24 * 60;

// Command sends every help line for any line it cannot match to a valid command.
const char* const kHelp[] = {
    "/kick NAME - wirft NAME hinaus",
    "/mute NAME MINUTEN - schaltet NAME stumm",
    "/ban NAME - sperrt NAME",
    "/warp NAME EBENE - schickt NAME auf eine Ebene",
    "/announce TEXT - Ansage an alle",
    "/poll SEKUNDEN Frage ; Antwort ; Antwort ...",
    "/music SEKUNDEN - Musikwahl auf dieser Ebene",
};

// The whole text must be a decimal number within low..high. Example: with a range of 5..600, "30"
// passes, while "3", "30s", " 30" and an empty text fail.
bool Number(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *value);
  return r.ec == std::errc() && r.ptr == end && *value >= low && *value <= high;
}

// Only spaces are removed, not tabs. Example: "  a b  " gives "a b", and a text of nothing but
// spaces gives an empty string.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Operators may act on anyone; moderators only on plain users. A moderator acting on another
// moderator is refused.
bool WORLD_CORE::MayModerate(ACCOUNT_ROLE actor, ACCOUNT_ROLE target) {
  return actor == ACCOUNT_ROLE::OPERATOR || (actor == ACCOUNT_ROLE::MODERATOR && target == ACCOUNT_ROLE::USER);
}

// Callers have already checked the verb, so any verb other than kick, mute or ban is carried out
// as a warp. The result is the line for the moderator, or empty when a ban could not be stored.
std::string WORLD_CORE::Moderate(SESSION* target, const std::string& verb, int32_t number, const std::string& value) {
  if (verb == "/kick") {
    router_.SystemLine(target->id, "Du wurdest von einem Moderator hinausgeworfen.");
    router_.Disconnect(target->id);
    return target->account.name + " wurde hinausgeworfen.";
  }
  if (verb == "/mute") {
    // Example: 30 minutes sets the end 30 * 60000 = 1,800,000 ms after nowMs_.
    target->mutedUntilMs = nowMs_ + number * 60000LL;
    router_.SystemLine(target->id, "Du wurdest f\xFCr " + WORLD_Counted(number, "Minute", "Minuten") + " stummgeschaltet.");
    return target->account.name + " ist stummgeschaltet.";
  }
  if (verb == "/ban") {
    target->account.status = ACCOUNT_BLOCKED;
    // The block is set in memory first. If storing it fails, an empty line is returned and the
    // user is neither told nor disconnected.
    if (store_->SetStatus(target->account.name, ACCOUNT_BLOCKED) != STORE_RESULT::OK) return "";
    router_.SystemLine(target->id, "Du wurdest gesperrt.");
    router_.Disconnect(target->id);
    return target->account.name + " ist gesperrt.";
  }
  // Recording the layer is what lets Warp accept the client's answer for this layer alone.
  target->warpLayer = static_cast<int16_t>(number);
  ZBXM_WARPCMD m{};
  m.id = static_cast<int32_t>(target->id);
  m.layer = static_cast<int16_t>(number);
  router_.ToUser(target->id, ZBX_Build(m));
  return target->account.name + " wird auf Ebene " + value + " geschickt.";
}

void WORLD_CORE::Order(SESSION* s, const std::string& verb, const std::string& name, const std::string& value,
                       int32_t number) {
  // Any moderator may send anyone anywhere, themselves included; the other orders need a target
  // of a lower role.
  const bool warp = verb == "/warp";
  SESSION* target = FindByName(name);
  PEER_PLAYER player;
  // A local session is looked for first; only when there is none are the peers asked.
  if (!target && !(peers_ && peers_->FindPlayer(name, &player))) {
    router_.SystemLine(s->id, name + " ist nicht da.");
    return;
  }
  const std::string& targetName = target ? target->account.name : player.name;
  const ACCOUNT_ROLE targetRole = target ? target->account.role : player.role;
  // Warps skip both the self check and the role check; every other order needs a different target
  // of a lower role.
  if (!warp && (target == s || !MayModerate(s->account.role, targetRole))) {
    router_.SystemLine(s->id, "Das darfst Du mit " + targetName + " nicht tun.");
    return;
  }
  if (!target) {
    // The target's node carries it out and answers with the line for the moderator.
    peers_->Order(player, verb.substr(1), value, s->id, s->account.id, s->account.name);
    return;
  }
  const std::string line = Moderate(target, verb, number, value);
  if (!line.empty()) router_.SystemLine(s->id, line);
}

// Nothing from the other node is trusted: the named account is loaded from the store, its id must
// equal the given id, and its role must not be USER.
bool WORLD_CORE::PeerModerator(int64_t account, const std::string& name, const std::string& what, ACCOUNT* moderator) {
  // Whatever the other node says, the rights come from the accounts themselves.
  if (store_->Find(name, moderator) == STORE_RESULT::OK && moderator->id == account &&
      moderator->role != ACCOUNT_ROLE::USER) {
    return true;
  }
  LOG_Printf(nullptr, LOG_WARNING, "refused %s of %s from another node: not a moderator", what.c_str(), name.c_str());
  return false;
}

std::string WORLD_CORE::OrderFromPeer(int64_t moderatorAccount, const std::string& moderatorName,
                                      const std::string& order, const std::string& targetName,
                                      const std::string& value) {
  ACCOUNT moderator;
  // Refused orders return an empty line, which callers treat as "no answer".
  if (!PeerModerator(moderatorAccount, moderatorName, order + " " + targetName, &moderator)) return "";
  const std::string verb = "/" + order;
  int32_t number = 0;
  // The ranges from Command are checked again here, because the other node's values come in
  // unchecked.
  const bool valid = verb == "/kick" || verb == "/ban" || (verb == "/mute" && Number(value, 1, kMuteMinutesMax, &number)) ||
                     (verb == "/warp" && Number(value, 0, 32767, &number) && Layer(static_cast<int16_t>(number)));
  if (!valid) {
    LOG_Printf(nullptr, LOG_WARNING, "refused the order %s %s %s of %s from another node: not an order", order.c_str(),
               targetName.c_str(), value.c_str(), moderatorName.c_str());
    return "";
  }
  SESSION* target = FindByName(targetName);
  if (!target) return targetName + " ist nicht da.";
  if (verb != "/warp" && !MayModerate(moderator.role, target->account.role)) {
    return "Das darfst Du mit " + target->account.name + " nicht tun.";
  }
  LOG_Printf(nullptr, LOG_INFO, "%s on another node: /%s %s %s", moderator.name.c_str(), order.c_str(),
             target->account.name.c_str(), value.c_str());
  return Moderate(target, verb, number, value);
}

void WORLD_CORE::Command(SESSION* s, const std::string& line) {
  if (s->account.role == ACCOUNT_ROLE::USER) {
    router_.SystemLine(s->id, "Befehle sind Moderatoren vorbehalten.");
    return;
  }
  // Example: "/mute Anna 30" gives verb "/mute", rest "Anna 30", name "Anna" and value "30".
  std::istringstream in(line);
  std::string verb, name, value;
  in >> verb;
  std::string rest;
  std::getline(in, rest);
  // getline keeps the space that follows the verb, so rest is trimmed before it is split or
  // announced.
  rest = Trim(rest);
  std::istringstream args(rest);
  args >> name >> value;
  LOG_Write(nullptr, LOG_INFO, (s->account.name + ": " + ToolText_ToUtf8(line)).c_str());
  int32_t number = 0;
  // Kick and ban need only a name. Mute and warp need a number within range, otherwise the help is
  // shown.
  if ((verb == "/kick" || verb == "/ban") && !name.empty()) {
    Order(s, verb, name, value, 0);
  } else if (verb == "/mute" && Number(value, 1, kMuteMinutesMax, &number)) {
    Order(s, verb, name, value, number);
  } else if (verb == "/warp" && Number(value, 0, 32767, &number)) {
    if (!Layer(static_cast<int16_t>(number))) {
      router_.SystemLine(s->id, "Die Ebene " + value + " gibt es nicht.");
    } else {
      Order(s, verb, name, value, number);
    }
  } else if (verb == "/announce" && !rest.empty()) {
    // The whole trimmed rest is the announcement, spaces inside it included.
    Announce(s->layer, rest);
  } else if ((verb == "/poll" || verb == "/music") && !name.empty()) {
    // For events, name holds the seconds and the text after it is the content. Example: "/poll 60
    // Farbe? ; Rot ; Blau" gives seconds "60" and text "Farbe? ; Rot ; Blau".
    EventCommand(s, verb, name, Trim(rest.substr(name.size())));
  } else {
    for (const char* help : kHelp) router_.SystemLine(s->id, help);
  }
}

void WORLD_CORE::EventCommand(SESSION* s, const std::string& verb, const std::string& seconds,
                              const std::string& rest) {
  int32_t number = 0;
  if (!Number(seconds, kEventSecondsMin, kEventSecondsMax, &number)) {
    router_.SystemLine(s->id, "Die Dauer muss eine Zahl von " + std::to_string(kEventSecondsMin) + " bis " +
                                  std::to_string(kEventSecondsMax) + " Sekunden sein.");
    return;
  }
  // The layer's owner on another node runs it and answers a refusal.
  if (!RunsLayer(s->layer)) return peers_->AskEvent(s->layer, verb, number, rest, s->id, s->account.id, s->account.name);
  // The refusal text is empty when the event started, so the user hears something only on failure.
  const std::string refusal = StartEvent(s->layer, verb, number, rest);
  if (!refusal.empty()) router_.SystemLine(s->id, refusal);
}

std::string WORLD_CORE::StartEvent(int16_t layer, const std::string& verb, int32_t seconds, const std::string& rest) {
  // A music vote needs no text; the refusal comes only when StartMusic returns false.
  if (verb == "/music") return StartMusic(layer, seconds) ? "" : "Musikwahl nicht gestartet.";
  // Question and answers are separated by ";", which the chat line can type, or by "|" (scripts).
  std::string separated = rest;
  // "|" is turned into ";", so both separators split the same way.
  std::replace(separated.begin(), separated.end(), '|', ';');
  std::vector<std::string> parts;
  std::istringstream fields(separated);
  for (std::string part; std::getline(fields, part, ';');) parts.push_back(Trim(part));
  // Example: "Farbe? ; Rot ; Blau" gives the question "Farbe?" and the answers "Rot" and "Blau".
  // An empty part fails the checks below.
  const std::string question = parts.empty() ? std::string() : parts.front();
  std::vector<std::string> answers(parts.size() > 1 ? parts.begin() + 1 : parts.end(), parts.end());
  // Each text must be strictly shorter than its width.
  bool fits = !question.empty() && question.size() < kZbxQuestionWidth;
  for (const std::string& answer : answers) fits = fits && !answer.empty() && answer.size() < kZbxAnswerWidth;
  // StartPoll checks the rest, and every failure gets the same refusal text.
  if (!fits || !StartPoll(layer, seconds, question, answers)) {
    return "Umfrage nicht gestartet: 2 bis 4 Antworten, keine andere Umfrage auf der Ebene.";
  }
  return "";
}

std::string WORLD_CORE::EventFromPeer(int64_t moderatorAccount, const std::string& moderatorName, int16_t layer,
                                      const std::string& verb, int32_t seconds, const std::string& rest) {
  ACCOUNT moderator;
  if (!PeerModerator(moderatorAccount, moderatorName, verb, &moderator)) return "";
  // The verb and the duration are checked again against the bounds EventCommand uses, since the
  // values come from another node.
  if ((verb != "/poll" && verb != "/music") || seconds < kEventSecondsMin || seconds > kEventSecondsMax) {
    LOG_Printf(nullptr, LOG_WARNING, "refused the event %s of %s from another node: not an event", verb.c_str(),
               moderatorName.c_str());
    return "";
  }
  LOG_Printf(nullptr, LOG_INFO, "%s on another node: %s on layer %d", moderator.name.c_str(), verb.c_str(), layer);
  return StartEvent(layer, verb, seconds, rest);
}
