// NETAPI: the update client's network API: the client programs' API (log "NETAPI.TXT", connection
// events to the running CLIENT) that also logs every received message and hands received packet
// files to the CLIENT. Main thread only.
#pragma once
#include <cstdint>

#include "engine/net/src/netapi_client.h"

class CLIENT;

class NETAPI : public NETAPI_CLIENT {
 public:
  // Forwards to `client`; check Valid().
  explicit NETAPI(CLIENT* client);

  // Logs "NETAPI: CLI_DataReceived.", then forwards.
  void CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override;
  void CLI_FileReceived(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override;
  void CLI_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override;

 private:
  CLIENT* client_;
};
