// The command line of zorbelix_server.
#include "servers/zorbelix_server/world_options.h"

#include "servers/common/server_flow.h"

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
