// The world server's message loop.
#include "servers/zorbelix_server/world_flow.h"

#include <cstring>

#include "tools/support/tool_env.h"

namespace {

int16_t NetLogLine(const char* text) {
  ToolEnv_Error(text);
  return 0;
}

}  // namespace

WORLD_FLOW::WORLD_FLOW(uint16_t port, const uint8_t* bind) : NETFLOW(nullptr, &NETFLOW_DEFAULTS_WORLD), port_(port) {
  std::memcpy(bind_, bind, sizeof bind_);
  logOutputs = LOG_OUT_CALLBACK;
  logCallback = NetLogLine;
}

void WORLD_FLOW::GetServerDefaults(NETFLOW_SETTINGS* settings) {
  NETFLOW::GetServerDefaults(settings);
  settings->port = port_;
  std::memcpy(settings->listenAddress, bind_, sizeof settings->listenAddress);
  settings->readerPauseSwitch = 0;
  settings->writerPauseSwitch = 0;
  settings->serverPauseSwitch = 0;
  // The server thread accepts one connection a pass; a crowd logging on at once must not wait.
  settings->serverLoopSleep = 1;
  // One ID more than users, since the broadcast figure's ID is kept from them.
  settings->users = WORLD_MAX_USERS + 1;
}
