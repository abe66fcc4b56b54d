// NETAPI_CLIENT: the network API of a client program. It writes its own log "NETAPI.TXT" (file
// output) and hands the kernel's connection and data events to the program's client object, which
// implements NETAPI_CLIENT_EVENTS. File, group-data and tick events do nothing unless a program's
// API overrides them. Main thread only.
#pragma once
#include <cstdint>

#include "engine/net/src/netapi.h"

struct LOG;

// What a client program's object learns from its network API.
class NETAPI_CLIENT_EVENTS {
 public:
  virtual ~NETAPI_CLIENT_EVENTS() = default;
  // The server accepted the log-on; `id` is the own network user number.
  virtual void OnLogonAccepted(uint32_t id) = 0;
  // The server accepted the log-off of `id`.
  virtual void OnLogoffAccepted(uint32_t id) = 0;
  // The connection broke.
  virtual void OnConnectionLost() = 0;
  // The server closed the connection.
  virtual void OnConnectionClosed() = 0;
  // An application message arrived.
  virtual void OnData(const uint8_t* data, uint32_t length) = 0;
};

class NETAPI_CLIENT : public NETAPI_BASE {
 public:
  // Forwards to `events`; opens the log "NETAPI.TXT". Check Valid().
  explicit NETAPI_CLIENT(NETAPI_CLIENT_EVENTS* events);
  // Closes the log.
  ~NETAPI_CLIENT() override;
  NETAPI_CLIENT(const NETAPI_CLIENT&) = delete;
  NETAPI_CLIENT& operator=(const NETAPI_CLIENT&) = delete;

  // 1 when the log could be created, else 0.
  int32_t Valid() const { return log_ ? 1 : 0; }

  void CLI_LogonAccepted(uint32_t id) override;
  void CLI_LogoffAccepted(uint32_t id) override;
  // Forwards, then logs "NETAPI: CLI_ConnectionLost.".
  void CLI_ConnectionLost(uint32_t id) override;
  // Forwards, then logs "NETAPI: CLI_ConnectionClosed.".
  void CLI_ConnectionClosed(uint32_t id) override;
  void CLI_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) override;
  // Never raised by the kernel; only logs "NETAPI: CLI_ConnectionLostUserDeleted.".
  virtual void CLI_ConnectionLostUserDeleted(uint32_t id);

  // Writes a line to "NETAPI.TXT".
  void Log(uint32_t level, const char* text);

 private:
  NETAPI_CLIENT_EVENTS* events_;
  LOG* log_ = nullptr;
};
