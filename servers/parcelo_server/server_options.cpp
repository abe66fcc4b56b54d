// The command line of parcelo_server.
#include "servers/parcelo_server/server_options.h"

#include <cstdio>
#include <cstring>

#include "servers/common/server_flow.h"

bool SERVER_ParseOptions(int argc, char** argv, SERVER_OPTIONS* options, char* problem, size_t problemSize) {
  *options = SERVER_OPTIONS{};
  // Options come in pairs of name and value; --help stands alone.
  for (int i = 1; i < argc; i += 2) {
    const char* arg = argv[i];
    // The value is null when the name is the last argument.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Arguments are read in steps of two, so "--help" counts only in a name position; "--config
    // --help" takes "--help" as the configuration file. Help ends parsing, and later arguments are
    // not checked.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options->help = true;
      return true;
    }
    const bool known = std::strcmp(arg, "--config") == 0 || std::strcmp(arg, "--dir") == 0 ||
                       std::strcmp(arg, "--bind") == 0 || std::strcmp(arg, "--port") == 0;
    if (!known) {
      std::snprintf(problem, problemSize, "unknown option '%s'", arg);
      return false;
    }
    if (!value) {
      std::snprintf(problem, problemSize, "%s needs a value", arg);
      return false;
    }
    // A repeated option keeps its last value.
    if (std::strcmp(arg, "--config") == 0) {
      options->config = value;
    } else if (std::strcmp(arg, "--dir") == 0) {
      options->packetDir = value;
    } else if (std::strcmp(arg, "--bind") == 0) {
      if (!SERVER_ParseAddress(value, options->bind)) {
        std::snprintf(problem, problemSize, "--bind needs an IPv4 address a.b.c.d, not '%s'", value);
        return false;
      }
    } else if (!SERVER_ParsePort(value, &options->port)) {
      std::snprintf(problem, problemSize, "--port needs a number from 0 to 65535, not '%s'", value);
      return false;
    }
  }
  // The configuration is required; only --help, handled above, may leave it out.
  if (!options->config) {
    std::snprintf(problem, problemSize, "--config FILE is missing");
    return false;
  }
  return true;
}
