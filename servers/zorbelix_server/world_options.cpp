// The command line of zorbelix_server.
#include "servers/zorbelix_server/world_options.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

bool ParsePort(const char* text, uint16_t* port) {
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, *port);
  return r.ec == std::errc() && r.ptr == end && end != text;
}

}  // namespace

bool WORLD_ParseAddress(const char* text, uint8_t* address) {
  unsigned parts[4];
  char tail = 0;
  if (std::sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] > 255) return false;
    address[i] = static_cast<uint8_t>(parts[i]);
  }
  return true;
}

bool WORLD_ParseOptions(int argc, char** argv, WORLD_OPTIONS* options, std::string* problem) {
  *options = WORLD_OPTIONS();
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options->help = true;
      return true;
    }
    if (arg == "user") break;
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
      if (!ParsePort(value, &options->port)) {
        *problem = std::string("--port needs a number from 0 to 65535, not '") + value + "'";
        return false;
      }
      options->havePort = true;
    } else {
      if (!WORLD_ParseAddress(value, options->bind)) {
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
  if (!options->command.empty()) {
    const std::vector<std::string>& c = options->command;
    const size_t want = c.size() < 2 ? 0 : c[1] == "list" ? 2 : c[1] == "role" ? 4 : 3;
    const bool known = c.size() >= 2 && (c[1] == "list" || c[1] == "add" || c[1] == "block" || c[1] == "unblock" || c[1] == "role");
    if (!known || c.size() != want) {
      *problem = "use: user list | user add NAME | user block NAME | user unblock NAME | user role NAME user|moderator|operator";
      return false;
    }
  }
  return true;
}
