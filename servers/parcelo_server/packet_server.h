// The packet server's callback interface: answers the update client's messages (module 8) with the
// packet list, the packet files as file envelopes, or a refusal, and reports its clients on the
// default log. Main thread only.
#pragma once
#include <cstdint>

#include "engine/net/src/netapi.h"

class PARCELO;

class PACKET_SERVER : public NETAPI_BASE {
 public:
  // Serves the packets of `packets` (not owned), whose files lie in the working directory.
  explicit PACKET_SERVER(const PARCELO* packets) : packets_(packets) {}

  void SRV_UserLoggedOn(uint32_t id) override;
  void SRV_UserLoggingOff(uint32_t id) override;
  void SRV_UserRemoved(uint32_t id) override;
  void SRV_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override;
  void SRV_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override;

 private:
  // Module 8 id 0: the packet list (id 1).
  void SendList(uint32_t client, const uint8_t* body, uint32_t length);
  // Module 8 id 2: the packet file, or a refusal (id 3) when it cannot be served.
  void SendPacket(uint32_t client, const uint8_t* body, uint32_t length);
  // Sends module 8 message `id` with `body`; 0 or -1.
  int16_t Send(uint32_t client, int16_t id, const void* body, uint32_t length);

  const PARCELO* packets_;
};
