// WORLD_OUTBOX: how the world server's core reaches the network. The kernel adaptor sends through
// the network API; tests and the fuzz target record or drop.
#pragma once
#include <cstdint>
#include <vector>

class WORLD_OUTBOX {
 public:
  virtual ~WORLD_OUTBOX() = default;
  // Sends an application message (`module`, `id`, `body`) from the server to user `receiver`.
  virtual void Send(uint32_t receiver, int16_t module, int16_t id, const uint8_t* body, uint32_t length) = 0;
  // Sends the same message to every user of `receivers`. A non-zero `coalesceKey` marks a message
  // that a newer one with the same key may replace while it still waits for a receiver that cannot
  // keep up. By default one Send per receiver.
  virtual void SendToMany(const std::vector<uint32_t>& receivers, int16_t module, int16_t id, const uint8_t* body,
                          uint32_t length, uint32_t coalesceKey) {
    (void)coalesceKey;
    for (const uint32_t receiver : receivers) Send(receiver, module, id, body, length);
  }
  // Ends the connection of user `receiver`; its removal is reported back to the core later.
  virtual void Disconnect(uint32_t receiver) = 0;
};
