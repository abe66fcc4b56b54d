// NETAPI: the update client's callback interface. It logs the kernel's events to its own log
// "NETAPI.TXT" and forwards them to the running CLIENT. Main thread only.
#pragma once
#include <cstdint>

#include "engine/net/src/netapi.h"

struct LOG;
class CLIENT;

class NETAPI : public NETAPI_BASE {
 public:
  // Forwards to `client`; opens the log "NETAPI.TXT" (file output). Check Valid().
  explicit NETAPI(CLIENT* client);
  // Closes the log.
  ~NETAPI() override;
  NETAPI(const NETAPI&) = delete;
  NETAPI& operator=(const NETAPI&) = delete;

  // 1 when the log could be created, else 0.
  int32_t Valid() const { return log_ ? 1 : 0; }

  void CLI_LogonAccepted(uint32_t id) override;
  void CLI_LogoffAccepted(uint32_t id) override;
  void CLI_ConnectionLost(uint32_t id) override;
  void CLI_ConnectionClosed(uint32_t id) override;
  void CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override;
  void CLI_FileReceived(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override;
  void CLI_FileReceiveFailed(uint32_t receiver, uint32_t sender, const NET_FILEVIEW* file) override;
  void CLI_Tick() override {}
  // Never raised by the kernel; only logs.
  virtual void CLI_ConnectionLostUserDeleted(uint32_t id);

  // Writes a line to "NETAPI.TXT".
  void Log(uint32_t level, const char* text);

 private:
  CLIENT* client_;
  LOG* log_ = nullptr;
};
