// WORLD_API: the world server on the network kernel. It hands log-ons, removals and messages to
// the core and carries the core's answers out through the network API. Disconnects the core asks
// for are carried out after the message being handled, never in the middle of it, and only once the
// lines sent just before (a kick's reason) had time to leave: until then the user's messages are
// dropped.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/net/src/netapi.h"
#include "servers/zorbelix_server/protocol/outbox.h"

class WORLD_CORE;

class WORLD_API : public NETAPI_BASE, public WORLD_OUTBOX {
 public:
  WORLD_API() = default;
  // Serves `core` (not owned; set before the driver starts).
  void Attach(WORLD_CORE* core) { core_ = core; }

  void SRV_UserLoggedOn(uint32_t id) override;
  void SRV_UserRemoved(uint32_t id) override;
  void SRV_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override;
  void SRV_Tick() override;

  void Send(uint32_t receiver, int16_t module, int16_t id, const uint8_t* body, uint32_t length) override;
  void SendToMany(const std::vector<uint32_t>& receivers, int16_t module, int16_t id, const uint8_t* body,
                  uint32_t length, uint32_t coalesceKey) override;
  void Disconnect(uint32_t receiver) override;

 private:
  struct PENDING_DISCONNECT {
    uint32_t id;
    int64_t dueMs;
  };
  // Removes the users whose disconnect was asked for at least the grace time before `nowMs`.
  void FlushDisconnects(int64_t nowMs);
  // True when a disconnect of `id` was asked for.
  bool Disconnecting(uint32_t id) const;

  WORLD_CORE* core_ = nullptr;
  std::vector<PENDING_DISCONNECT> disconnects_;
};

// Readies a started server driver for the world: the broadcast figure's ID is kept from the users
// and clients cannot reach each other past the world's checks (no relaying); 0 or -1.
int16_t WORLD_PrepareDriver(NET_DRIVER* driver);
// Milliseconds of a steady clock, for the core's timers.
int64_t WORLD_NowMs();
