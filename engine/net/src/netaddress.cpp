// Reading the server address from a configuration file.
#include "engine/net/src/netaddress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"

namespace {
constexpr char kSection[] = "connect_data";

// strncpy leaves the field unterminated when the text is size-1 characters or longer, so the last
// byte is always set. For example, a 70-character host keeps its first 63. `size` must be at least
// 1.
void CopyText(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = '\0';
}

// A null `text` is used when Get has already logged the cause. In every case the file is closed
// and the result is -1.
int16_t Fail(CFG* config, const char* text) {
  if (text) LOG_Write(nullptr, LOG_ERROR, text);
  CFG_Close(config);
  return -1;
}

// The key's value, or null after logging which key is missing.
const char* Get(CFG* config, const char* key) {
  const char* value = CFG_Get(config, kSection, key);
  if (!value) {
    char text[96];
    std::snprintf(text, sizeof text, "NET_ADDRESS::InitFromConfigFile: Key <%s> missing.", key);
    LOG_Write(nullptr, LOG_ERROR, text);
  }
  return value;
}

// Base 10; it fails when no digit is read or the value is above 65535. Characters after the digits
// are accepted, so "80x" gives 80.
bool ParsePort(const char* text, uint16_t* port) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

bool ParseAddress(const char* text, NET_IPADDRESS* address) {
  unsigned a, b, c, d;
  if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255) return false;
  NET_IPSet(address, static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
            static_cast<uint8_t>(d));
  return true;
}
}  // namespace

int16_t NET_ADDRESS::InitFromConfigFile(const char* fileName) {
  // Cleared first, so Problem() reports only this call's failure.
  problem_[0] = '\0';
  CFG* config = CFG_Open(fileName);
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "NET_ADDRESS::InitFromConfigFile: Cannot open config.");
    std::snprintf(problem_, sizeof problem_, "the file is missing or unreadable");
    return -1;
  }
  // Once a key is missing, `missing` stays set and the later keys are not read. Only the first
  // missing key is logged and named in problem_.
  const char* missing = nullptr;
  const char* port = Get(config, "port");
  if (!port) missing = "port";
  // ParsePort writes port_ only on success. A bad value fails at once with its own message, before
  // the later keys are read.
  if (!missing && !ParsePort(port, &port_)) {
    std::snprintf(problem_, sizeof problem_, "bad port");
    return Fail(config, "NET_ADDRESS::InitFromConfigFile: Bad port.");
  }
  const char* address = missing ? nullptr : Get(config, "address");
  if (!missing && !address) missing = "address";
  if (!missing && !ParseAddress(address, &address_)) {
    std::snprintf(problem_, sizeof problem_, "bad address");
    return Fail(config, "NET_ADDRESS::InitFromConfigFile: Bad address.");
  }
  const char* key = missing ? nullptr : Get(config, "key");
  if (!missing && !key) missing = "key";
  // The key is stored before the host is checked, so a missing host still leaves the new key in
  // key_.
  if (!missing) CopyText(key_, sizeof key_, key);
  const char* host = missing ? nullptr : Get(config, "host");
  if (!missing && !host) missing = "host";
  if (missing) {
    std::snprintf(problem_, sizeof problem_, "[connect_data] %s is missing", missing);
    // Get already logged which key is missing, so Fail gets no text.
    return Fail(config, nullptr);
  }
  CopyText(host_, sizeof host_, host);
  // The own ID is reset only on success; a failed read keeps the previous ID.
  ownId_ = 0;
  CFG_Close(config);
  return 0;
}
