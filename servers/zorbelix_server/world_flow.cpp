// The world server's message loop.
#include "servers/zorbelix_server/world_flow.h"

void WORLD_FLOW::GetServerDefaults(NETFLOW_SETTINGS* settings) {
  SERVER_FLOW::GetServerDefaults(settings);
  settings->readerPauseSwitch = 0;
  settings->writerPauseSwitch = 0;
  settings->serverPauseSwitch = 0;
  // The server thread accepts what waits each pass; a crowd logging on at once must not wait.
  settings->serverLoopSleep = 1;
  // One ID more than users, since the broadcast figure's ID is kept from them, and room to refuse.
  settings->users = static_cast<int16_t>(maxUsers_ + 1 + WORLD_SPARE_CONNECTIONS);
  settings->writeQueueLimit = queueLimit_;
  settings->writerGather = WORLD_WRITER_GATHER_MS;
}
