// The chat client's callback interface.
#include "zorbelix_client/client/src/client/client_netapi.h"

#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/client/client.h"

// All of NETAPI's log lines go to the diagnosis log in NETAPI.TXT. client_ receives every kernel
// event and is not deleted here.
NETAPI::NETAPI(CLIENT* client) : client_(client) { log_ = LOG_CreateDiagnosis(0, LOG_OUT_FILE, "NETAPI.TXT"); }

NETAPI::~NETAPI() {
  // The log is closed only if it was created.
  if (log_) LOG_Close(log_);
}

void NETAPI::Log(uint32_t level, const char* text) { LOG_Write(log_, level, text); }

void NETAPI::CLI_LogonAccepted(uint32_t id) { client_->OnLogonAccepted(id); }

void NETAPI::CLI_LogoffAccepted(uint32_t) { client_->OnLogoffAccepted(); }

void NETAPI::CLI_ConnectionLost(uint32_t) {
  // The client is told first, then the event is logged.
  client_->OnConnectionLost();
  Log(LOG_INFO, "NETAPI: CLI_ConnectionLost.");
}

void NETAPI::CLI_ConnectionClosed(uint32_t) {
  client_->OnConnectionClosed();
  Log(LOG_INFO, "NETAPI: CLI_ConnectionClosed.");
}

void NETAPI::CLI_DataReceived(uint32_t, uint32_t, const uint8_t* data, uint32_t length) { client_->OnData(data, length); }

// The client is not told of this event; it is only logged.
void NETAPI::CLI_ConnectionLostUserDeleted(uint32_t) { Log(LOG_INFO, "NETAPI: CLI_ConnectionLostUserDeleted."); }
