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
constexpr int32_t kMuteMinutesMax = 24 * 60;

const char* const kHelp[] = {
    "/kick NAME - wirft NAME hinaus",
    "/mute NAME MINUTEN - schaltet NAME stumm",
    "/ban NAME - sperrt NAME",
    "/warp NAME EBENE - schickt NAME auf eine Ebene",
    "/announce TEXT - Ansage an alle",
    "/poll SEKUNDEN Frage ; Antwort ; Antwort ...",
    "/music SEKUNDEN - Musikwahl auf dieser Ebene",
};

bool Number(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *value);
  return r.ec == std::errc() && r.ptr == end && *value >= low && *value <= high;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

SESSION* WORLD_CORE::CommandTarget(SESSION* s, const std::string& name) {
  SESSION* target = FindByName(name);
  if (!target) {
    router_.SystemLine(s->id, name + " ist nicht da.");
    return nullptr;
  }
  const bool allowed = target != s && (s->account.role == ACCOUNT_ROLE::OPERATOR || target->account.role == ACCOUNT_ROLE::USER);
  if (!allowed) {
    router_.SystemLine(s->id, "Das darfst Du mit " + target->account.name + " nicht tun.");
    return nullptr;
  }
  return target;
}

void WORLD_CORE::Command(SESSION* s, const std::string& line) {
  if (s->account.role == ACCOUNT_ROLE::USER) {
    router_.SystemLine(s->id, "Befehle sind Moderatoren vorbehalten.");
    return;
  }
  std::istringstream in(line);
  std::string verb, name, value;
  in >> verb;
  std::string rest;
  std::getline(in, rest);
  rest = Trim(rest);
  std::istringstream args(rest);
  args >> name >> value;
  LOG_Write(nullptr, LOG_INFO, (s->account.name + ": " + ToolText_ToUtf8(line)).c_str());
  int32_t number = 0;
  if (verb == "/kick" && !name.empty()) {
    if (SESSION* target = CommandTarget(s, name)) {
      router_.SystemLine(target->id, "Du wurdest von einem Moderator hinausgeworfen.");
      router_.Disconnect(target->id);
      router_.SystemLine(s->id, target->account.name + " wurde hinausgeworfen.");
    }
  } else if (verb == "/mute" && Number(value, 1, kMuteMinutesMax, &number)) {
    if (SESSION* target = CommandTarget(s, name)) {
      target->mutedUntilMs = nowMs_ + number * 60000LL;
      router_.SystemLine(target->id, "Du wurdest f\xFCr " + WORLD_Counted(number, "Minute", "Minuten") + " stummgeschaltet.");
      router_.SystemLine(s->id, target->account.name + " ist stummgeschaltet.");
    }
  } else if (verb == "/ban" && !name.empty()) {
    if (SESSION* target = CommandTarget(s, name)) {
      target->account.status = ACCOUNT_BLOCKED;
      if (store_->SetStatus(target->account.name, ACCOUNT_BLOCKED) == STORE_RESULT::OK) {
        router_.SystemLine(target->id, "Du wurdest gesperrt.");
        router_.Disconnect(target->id);
        router_.SystemLine(s->id, target->account.name + " ist gesperrt.");
      }
    }
  } else if (verb == "/warp" && Number(value, 0, 32767, &number)) {
    if (!Layer(static_cast<int16_t>(number))) {
      router_.SystemLine(s->id, "Die Ebene " + value + " gibt es nicht.");
    } else if (SESSION* target = FindByName(name)) {
      target->warpLayer = static_cast<int16_t>(number);
      ZBXM_WARPCMD m{};
      m.id = static_cast<int32_t>(target->id);
      m.layer = static_cast<int16_t>(number);
      router_.ToUser(target->id, ZBX_Build(m));
      router_.SystemLine(s->id, target->account.name + " wird auf Ebene " + value + " geschickt.");
    } else {
      router_.SystemLine(s->id, name + " ist nicht da.");
    }
  } else if (verb == "/announce" && !rest.empty()) {
    Announce(s->layer, rest);
  } else if ((verb == "/poll" || verb == "/music") && !name.empty()) {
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
  if (verb == "/music") {
    if (!StartMusic(s->layer, number)) router_.SystemLine(s->id, "Musikwahl nicht gestartet.");
    return;
  }
  // Question and answers are separated by ";", which the chat line can type, or by "|" (scripts).
  std::string separated = rest;
  std::replace(separated.begin(), separated.end(), '|', ';');
  std::vector<std::string> parts;
  std::istringstream fields(separated);
  for (std::string part; std::getline(fields, part, ';');) parts.push_back(Trim(part));
  const std::string question = parts.empty() ? std::string() : parts.front();
  std::vector<std::string> answers(parts.size() > 1 ? parts.begin() + 1 : parts.end(), parts.end());
  bool fits = !question.empty() && question.size() < kZbxQuestionWidth;
  for (const std::string& answer : answers) fits = fits && !answer.empty() && answer.size() < kZbxAnswerWidth;
  if (!fits || !StartPoll(s->layer, number, question, answers)) {
    router_.SystemLine(s->id, "Umfrage nicht gestartet: 2 bis 4 Antworten, keine andere Umfrage auf der Ebene.");
  }
}
