// NETAPI: the chat client's callback interface. It writes its own log "NETAPI.TXT" and forwards the
// kernel's events to the running CLIENT. Main thread only.
#pragma once
#include <cstdint>

#include "engine/net/src/netapi.h"

struct LOG;
class CLIENT;

class NETAPI : public NETAPI_BASE {
 public:
  // Forwards to `client`; opens the log "NETAPI.TXT" (append, file output). Check Valid().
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
  // Never raised by the kernel; only logs.
  virtual void CLI_ConnectionLostUserDeleted(uint32_t id);

  // Set by ZBXMSG_LOGINOK; never cleared during a visit.
  void SetLoggedIn() { loggedIn_ = true; }
  bool LoggedIn() const { return loggedIn_; }

 private:
  void Log(uint32_t level, const char* text);

  CLIENT* client_;
  LOG* log_ = nullptr;
  bool loggedIn_ = false;
};
