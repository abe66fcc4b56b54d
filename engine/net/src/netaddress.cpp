// Reading the server address from a configuration file.
#include "engine/net/src/netaddress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"

namespace {
constexpr char kSection[] = "connect_data";

void CopyText(char* field, size_t size, const char* text) {
  std::strncpy(field, text, size - 1);
  field[size - 1] = '\0';
}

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
  CFG* config = CFG_Open(fileName);
  if (!config) {
    LOG_Write(nullptr, LOG_ERROR, "NET_ADDRESS::InitFromConfigFile: Cannot open config.");
    return -1;
  }
  const char* port = Get(config, "port");
  if (!port) return Fail(config, nullptr);
  if (!ParsePort(port, &port_)) return Fail(config, "NET_ADDRESS::InitFromConfigFile: Bad port.");
  const char* address = Get(config, "address");
  if (!address) return Fail(config, nullptr);
  if (!ParseAddress(address, &address_)) return Fail(config, "NET_ADDRESS::InitFromConfigFile: Bad address.");
  const char* key = Get(config, "key");
  if (!key) return Fail(config, nullptr);
  CopyText(key_, sizeof key_, key);
  const char* host = Get(config, "host");
  if (!host) return Fail(config, nullptr);
  CopyText(host_, sizeof host_, host);
  ownId_ = 0;
  CFG_Close(config);
  return 0;
}
