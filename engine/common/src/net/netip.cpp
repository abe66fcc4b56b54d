// IPv4 address values, their text form and host lookup.
#include "engine/common/src/net/netip.h"

#include <cstdio>

#include "engine/common/src/base/log.h"
#include "engine/platform/plat_socket.h"

// `set` is raised so the value no longer reads as empty.
void NET_IPSet(NET_IPADDRESS* address, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  address->set = 1;
  address->a = a;
  address->b = b;
  address->c = c;
  address->d = d;
}

// Value-initialisation zeroes `set` and all four bytes.
void NET_IPClear(NET_IPADDRESS* address) { *address = NET_IPADDRESS{}; }

char* NET_IPFormatBytes(const uint8_t bytes[4], char* buffer, size_t size) {
  std::snprintf(buffer, size, "%.3d.%.3d.%.3d.%.3d", bytes[0], bytes[1], bytes[2], bytes[3]);
  return buffer;
}

char* NET_IPFormat(const NET_IPADDRESS* address, char* buffer, size_t size) {
  const uint8_t bytes[4] = {address->a, address->b, address->c, address->d};
  return NET_IPFormatBytes(bytes, buffer, size);
}

int16_t GetHostByName(const char* hostName, NET_IPADDRESS* address) {
  uint8_t bytes[4];
  // On a nonzero result `address` is left untouched. On success `bytes` are in dotted order.
  if (PLAT_SocketLookupHost(hostName, bytes) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "GetHostByName: Host lookup failed.");
    return -1;
  }
  NET_IPSet(address, bytes[0], bytes[1], bytes[2], bytes[3]);
  return 0;
}
