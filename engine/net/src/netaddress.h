// NET_ADDRESS: the server address of a program (port, log-on key, host, address) read from the
// [connect_data] section of a configuration file, and the network ID the program got.
#pragma once
#include <cstdint>

#include "engine/common/src/net/netip.h"

class NET_ADDRESS {
 public:
  // Reads "port", "address" ("%u.%u.%u.%u"), "key" (at most 15 characters) and "host" (at most 63)
  // in this order; own ID becomes 0. -1 (logged) when the file cannot be opened, a key is missing
  // or a value does not parse; values read before the failing key stay stored.
  int16_t InitFromConfigFile(const char* fileName);
  uint16_t GetPort() const { return port_; }
  const char* GetKey() const { return key_; }
  const char* GetHost() const { return host_; }
  uint32_t GetOwnId() const { return ownId_; }
  void SetOwnId(uint32_t id) { ownId_ = id; }
  const NET_IPADDRESS& GetAddress() const { return address_; }
  // Why the last InitFromConfigFile failed, in a few words ("the key port is missing"), or "".
  const char* Problem() const { return problem_; }

 private:
  uint16_t port_ = 0;
  char key_[16] = {};
  char host_[64] = {};
  uint32_t ownId_ = 0;
  NET_IPADDRESS address_ = {};
  char problem_[48] = {};
};
