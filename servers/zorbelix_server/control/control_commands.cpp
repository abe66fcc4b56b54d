// The operator's commands on the running world.
#include "servers/zorbelix_server/control/control_commands.h"

#include <cstdio>

#include "servers/zorbelix_server/world_core.h"
#include "servers/zorbelix_server/world_options.h"
#include "engine/common/src/base/tool_text.h"

namespace {

// Every answer starts with "OK\n" or "ERR reason\n", which is the form CONTROL_Send reads.
std::string Error(const std::string& reason) { return "ERR " + reason + "\n"; }

// Hours are not wrapped: 3725000 ms is 3725 s and prints "1:02:05", and 100 hours prints
// "100:00:00".
std::string Uptime(int64_t ms) {
  const int64_t seconds = ms / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// One line for the uptime, one for the user count, one for each layer in the order usersPerLayer
// yields them, and the message rate last.
std::string Status(const WORLD_CORE& core, int64_t nowMs, int64_t startedMs) {
  const WORLD_STATUS status = core.Status(nowMs);
  std::string out = "OK\nuptime " + Uptime(nowMs - startedMs) + "\n";
  out += "users " + std::to_string(status.users) + " of " + std::to_string(status.maxUsers) + "\n";
  for (const auto& [layer, users] : status.usersPerLayer) {
    out += "layer " + std::to_string(layer) + ": " + std::to_string(users) + (users == 1 ? " user\n" : " users\n");
  }
  char rate[64];
  std::snprintf(rate, sizeof rate, "messages per second: %.1f (last 10 s)\n", status.messagesPerSecond);
  return out + rate;
}

// The text is converted to Windows-1252 first, and text that cannot be converted is refused with
// the converter's reason. AnnounceToAll returns false when the text does not fit the message box.
std::string Announce(WORLD_CORE* core, const std::string& text, int64_t nowMs) {
  std::string cp1252, problem;
  if (text.empty()) return Error("announce needs a text");
  if (!ToolText_ToCp1252(text, &cp1252, &problem)) return Error("the announcement cannot be shown: " + problem);
  if (!core->AnnounceToAll(cp1252, nowMs)) {
    return Error("the announcement needs more than the message box's " + std::to_string(kZbxBoxLines) + " lines of " +
                 std::to_string(kZbxSignWidth - 1) + " characters");
  }
  // Counts the users logged in after the announcement went out.
  return "OK\nannounced to " + std::to_string(core->LoggedInCount()) + " users\n";
}

}  // namespace

// The verb ends at the first blank and the rest is taken as it is, spaces included, so "kick"
// takes the whole remainder as the name. "status" followed by anything falls through to the
// unknown-command answer.
std::string CONTROL_Answer(WORLD_CORE* core, const std::string& line, int64_t nowMs, int64_t startedMs) {
  const size_t blank = line.find(' ');
  const std::string verb = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  if (verb == "status" && rest.empty()) return Status(*core, nowMs, startedMs);
  if (verb == "announce") return Announce(core, rest, nowMs);
  if (verb == "kick" && !rest.empty()) {
    return core->KickByOperator(rest) ? "OK\nkicked " + rest + "\n" : Error(rest + " is not logged in");
  }
  if (verb == "shutdown") {
    int32_t seconds = CONTROL_SHUTDOWN_DEFAULT_SECONDS;
    // Without further words the shutdown uses CONTROL_SHUTDOWN_DEFAULT_SECONDS.
    if (!rest.empty() && !WORLD_ParseSeconds(rest, &seconds)) return Error("shutdown takes 0 to 3600 seconds");
    core->ScheduleShutdown(seconds, nowMs);
    return "OK\nthe server stops in " + std::to_string(seconds) + " s\n";
  }
  return Error("unknown command: " + verb + " (status, announce TEXT, kick NAME, shutdown [SECONDS])");
}
