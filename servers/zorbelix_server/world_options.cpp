// The command line of zorbelix_server.
#include "servers/zorbelix_server/world_options.h"

#include "servers/common/server_flow.h"

namespace {

// Upper bound for a shutdown delay, shared by WORLD_ParseSeconds and the usage text below.
constexpr int32_t kShutdownSecondsMax = 3600;

// The commands for a running server: status, announce TEXT..., kick NAME, shutdown [SECONDS].
bool ControlCommandValid(const std::vector<std::string>& c, std::string* problem) {
  // The caller only passes a non-empty command, so c[0] always exists.
  const std::string& verb = c[0];
  // The chain gives false for shutdown and for any unknown verb, and shutdown is decided just
  // below. For example, announce needs at least one word of text, so "announce" alone fails and
  // "announce going down" passes.
  bool valid = verb == "status" ? c.size() == 1 : verb == "announce" ? c.size() >= 2 : verb == "kick" ? c.size() == 2 : false;
  if (verb == "shutdown") {
    int32_t seconds = 0;
    // "shutdown" alone passes, and so does "shutdown 90"; "shutdown 5000" fails inside
    // WORLD_ParseSeconds.
    valid = c.size() == 1 || (c.size() == 2 && WORLD_ParseSeconds(c[1], &seconds));
  }
  if (!valid) {
    *problem = "use: status | announce TEXT | kick NAME | shutdown [SECONDS (0 to " +
               std::to_string(kShutdownSecondsMax) + ")]";
  }
  return valid;
}

}  // namespace

bool WORLD_ParseSeconds(const std::string& text, int32_t* seconds) {
  // Allowing at most four digits keeps std::stoi inside int range and rules out signs, spaces and
  // empty text. A value such as 9999 gets past this line and is refused by the limit below.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *seconds = std::stoi(text);
  // *seconds is written even when the value is over the limit and false is returned.
  return *seconds <= kShutdownSecondsMax;
}

bool WORLD_ParseOptions(int argc, char** argv, WORLD_OPTIONS* options, std::string* problem) {
  *options = WORLD_OPTIONS();
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      // Help returns at once, before --config is required and before any command is checked.
      return true;
    }
    // The first command word ends the options, and every later argument belongs to the command.
    if (arg == "user" || WORLD_IsControlVerb(arg)) break;
    if (arg != "--config" && arg != "--port" && arg != "--bind" && arg != "--db") {
      *problem = "unknown option '" + arg + "'";
      return false;
    }
    if (i + 1 >= argc) {
      *problem = arg + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    if (arg == "--config") {
      options->config = value;
    } else if (arg == "--db") {
      options->database = value;
    } else if (arg == "--port") {
      if (!SERVER_ParsePort(value, &options->port)) {
        *problem = std::string("--port needs a number from 0 to 65535, not '") + value + "'";
        return false;
      }
      options->havePort = true;
    } else {
      if (!SERVER_ParseAddress(value, options->bind)) {
        *problem = std::string("--bind needs an IPv4 address a.b.c.d, not '") + value + "'";
        return false;
      }
      options->haveBind = true;
    }
  }
  for (; i < argc; ++i) options->command.push_back(argv[i]);
  if (options->config.empty()) {
    *problem = "--config FILE is missing";
    return false;
  }
  const std::vector<std::string>& c = options->command;
  if (c.empty()) return true;
  if (c[0] != "user") return ControlCommandValid(c, problem);
  const std::string verb = c.size() >= 2 ? c[1] : "";
  const bool oneName = verb == "add" || verb == "password" || verb == "delete" || verb == "block" || verb == "unblock";
  // Word count for each user verb, counting "user" itself: "user list" is 2, "user add NAME" is 3
  // and "user role NAME ROLE" is 4. An unknown verb gives 0 and always fails. Only the count is
  // checked here.
  const size_t want = verb == "list" ? 2 : verb == "role" ? 4 : oneName ? 3 : 0;
  if (want == 0 || c.size() != want) {
    *problem = "use: user list | user add NAME | user password NAME | user delete NAME | user block NAME | "
               "user unblock NAME | user role NAME user|moderator|operator";
    return false;
  }
  return true;
}

bool WORLD_IsControlVerb(const std::string& word) {
  return word == "status" || word == "announce" || word == "kick" || word == "shutdown";
}
