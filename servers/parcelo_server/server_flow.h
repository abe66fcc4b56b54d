// The packet server's message loop: the update client's server defaults with the port the command
// line asks for, and the network logs on standard error.
#pragma once
#include <cstdint>

#include "engine/net/src/netflow.h"

class SERVER_FLOW : public NETFLOW {
 public:
  // A loop without main-thread object, listening on `port` (0: a free port) at the local address
  // `bind` (4 bytes, a.b.c.d) once started.
  SERVER_FLOW(uint16_t port, const uint8_t* bind);

  void GetServerDefaults(NETFLOW_SETTINGS* settings) override;

 private:
  uint16_t port_;
  uint8_t bind_[4];
};
