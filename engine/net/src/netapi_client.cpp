// The network API of a client program.
#include "engine/net/src/netapi_client.h"

#include "engine/common/src/base/log.h"

// `events` is dereferenced by each forwarding event without a check, so it must be non-null and
// outlive this object. A failed log leaves log_ null, which Valid() reports.
NETAPI_CLIENT::NETAPI_CLIENT(NETAPI_CLIENT_EVENTS* events) : events_(events) {
  log_ = LOG_CreateDiagnosis(0, LOG_OUT_FILE, "NETAPI.TXT");
}

NETAPI_CLIENT::~NETAPI_CLIENT() {
  // Only a log that was created is closed.
  if (log_) LOG_Close(log_);
}

void NETAPI_CLIENT::Log(uint32_t level, const char* text) { LOG_Write(log_, level, text); }

void NETAPI_CLIENT::CLI_LogonAccepted(uint32_t id) { events_->OnLogonAccepted(id); }

void NETAPI_CLIENT::CLI_LogoffAccepted(uint32_t id) { events_->OnLogoffAccepted(id); }

void NETAPI_CLIENT::CLI_ConnectionLost(uint32_t) {
  // The program's handler runs before the log line is written.
  events_->OnConnectionLost();
  Log(LOG_INFO, "NETAPI: CLI_ConnectionLost.");
}

void NETAPI_CLIENT::CLI_ConnectionClosed(uint32_t) {
  events_->OnConnectionClosed();
  Log(LOG_INFO, "NETAPI: CLI_ConnectionClosed.");
}

void NETAPI_CLIENT::CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) {
  events_->OnData(data, length);
}

void NETAPI_CLIENT::CLI_ConnectionLostUserDeleted(uint32_t) { Log(LOG_INFO, "NETAPI: CLI_ConnectionLostUserDeleted."); }
