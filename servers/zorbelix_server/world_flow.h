// The world server's message loop: the world client's server defaults with the port and address
// the command line asks for, no throttling pauses and no sleep between accepted connections (a
// server with many users must not sleep between envelopes), and the network logs on standard error.
#pragma once
#include <cstdint>

#include "servers/common/server_flow.h"

// The most users one world server holds.
inline constexpr int16_t WORLD_MAX_USERS = 250;

class WORLD_FLOW : public SERVER_FLOW {
 public:
  // A loop without main-thread object, listening on `port` (0: a free port) at `bind` (a.b.c.d).
  WORLD_FLOW(uint16_t port, const uint8_t* bind) : SERVER_FLOW(&NETFLOW_DEFAULTS_WORLD, port, bind) {}

  void GetServerDefaults(NETFLOW_SETTINGS* settings) override;
};
