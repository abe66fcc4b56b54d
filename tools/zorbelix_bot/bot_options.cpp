// The command line of zorbelix_bot.
#include "tools/zorbelix_bot/bot_options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// Parses the whole text as a T with std::from_chars and accepts it only within low..high. Trailing
// characters such as "12x" fail the r.ptr == end test. On a range failure *value already holds the
// parsed number, but the caller reports the option as invalid.
template <class T>
bool Number(const std::string& text, T low, T high, T* value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *value);
  return r.ec == std::errc() && r.ptr == end && *value >= low && *value <= high;
}

// HOST:PORT with HOST a dotted IPv4 address or "localhost".
bool ParseServer(const std::string& text, BOT_OPTIONS* o) {
  // The last colon splits host from port. Port 0 and anything that is not a plain number are
  // refused.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || !Number<uint16_t>(text.substr(colon + 1), 1, 65535, &o->port)) return false;
  const std::string host = text.substr(0, colon);
  // For "localhost" o->host is left as BOT_OPTIONS() set it.
  if (host == "localhost") return true;
  unsigned parts[4];
  char tail = 0;
  if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) return false;
  for (int i = 0; i < 4; ++i) {
    // Bytes are stored one by one, so a part over 255 can leave earlier bytes in o->host. The
    // whole option is still refused.
    if (parts[i] > 255) return false;
    o->host[i] = static_cast<uint8_t>(parts[i]);
  }
  return true;
}

// chat=N,move=N,item=N,give=N (any of them).
bool ParseRates(const std::string& text, BOT_RATES* rates) {
  // Items are split at commas. An empty text has no items and keeps all rates. A key given twice
  // keeps its last value.
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    const size_t equals = item.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = item.substr(0, equals);
    double value = 0;
    // Each rate is a number of actions per minute, from 0 to 6000.
    if (!Number<double>(item.substr(equals + 1), 0, 6000, &value)) return false;
    if (key == "chat") {
      rates->chat = value;
    } else if (key == "move") {
      rates->move = value;
    } else if (key == "item") {
      rates->item = value;
    } else if (key == "give") {
      rates->give = value;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// Starts from defaults, so nothing from an earlier call survives.
bool BOT_ParseOptions(int argc, char** argv, BOT_OPTIONS* o, std::string* problem) {
  *o = BOT_OPTIONS();
  bool haveServer = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Returns at once, without the later checks, so "--help" works with no --server.
    if (arg == "--help" || arg == "-h") {
      o->help = true;
      return true;
    }
    if (arg == "--register") {
      o->registerUsers = true;
      continue;
    }
    // Every option except --register takes a value, including unknown ones. An unknown word at the
    // end is therefore reported as needing a value.
    if (i + 1 >= argc) {
      *problem = arg + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    bool ok = true;
    if (arg == "--server") {
      // haveServer follows the last --server given. A later invalid one clears it and the call
      // fails.
      ok = haveServer = ParseServer(value, o);
    } else if (arg == "--users") {
      ok = Number<int32_t>(value, 1, 250, &o->users);
    } else if (arg == "--rate") {
      ok = ParseRates(value, &o->rates);
    } else if (arg == "--duration") {
      ok = Number<double>(value, 0, 86400, &o->durationSeconds);
    } else if (arg == "--world") {
      o->world = value;
    } else if (arg == "--roam") {
      ok = Number<int32_t>(value, 0, 1000, &o->roam);
    } else if (arg == "--prefix") {
      // The prefix is stored even when its length is refused, but the call then returns false.
      ok = !value.empty() && value.size() <= 12;
      o->prefix = value;
    } else if (arg == "--password") {
      ok = !value.empty() && value.size() < 64;
      o->password = value;
    } else if (arg == "--garbage") {
      ok = Number<int32_t>(value, 0, 250, &o->garbageUsers);
    } else if (arg == "--script") {
      ok = !value.empty();
      o->script = value;
    } else if (arg == "--version") {
      ok = Number<int32_t>(value, 0, 32767, &o->version);
    } else {
      *problem = "unknown option '" + arg + "'";
      return false;
    }
    if (!ok) {
      *problem = "invalid value '" + value + "' for " + arg;
      return false;
    }
  }
  // Checked only after the loop, so options may come in any order.
  if (!haveServer) {
    *problem = "--server HOST:PORT is missing";
    return false;
  }
  // The garbage users are the last users, so there cannot be more of them than users.
  if (o->garbageUsers > o->users) {
    *problem = "--garbage cannot exceed --users";
    return false;
  }
  return true;
}
