// The world server's message loop: the world client's server defaults with the port and address
// the command line asks for, no throttling pauses and no sleep between accepted connections (a
// server with many users must not sleep between envelopes), bounded write queues, writers that
// gather what is queued for a moment so that it leaves in one send, and the network logs on
// standard error.
#pragma once
#include <cstdint>

#include "servers/common/server_flow.h"

// Connections the kernel holds beyond the users, so that a login past the limit is still answered
// (code 4) instead of its connection being closed unanswered.
inline constexpr int16_t WORLD_SPARE_CONNECTIONS = 16;
// How long a writer gathers envelopes after a send (ms): one send and one wake-up per receiver
// for everything that happened meanwhile, at a small cost in latency.
inline constexpr int32_t WORLD_WRITER_GATHER_MS = 20;

class WORLD_FLOW : public SERVER_FLOW {
 public:
  // A loop without main-thread object, listening on `port` (0: a free port) at `bind` (a.b.c.d),
  // for `maxUsers` users (the kernel holds one connection more for the broadcast figure's ID and
  // the spare ones); a connection whose write queue passes `queueLimit` bytes is dropped.
  WORLD_FLOW(uint16_t port, const uint8_t* bind, int32_t maxUsers, uint32_t queueLimit)
      : SERVER_FLOW(&NETFLOW_DEFAULTS_WORLD, port, bind), maxUsers_(maxUsers), queueLimit_(queueLimit) {}

  void GetServerDefaults(NETFLOW_SETTINGS* settings) override;

 private:
  int32_t maxUsers_;
  uint32_t queueLimit_;
};
