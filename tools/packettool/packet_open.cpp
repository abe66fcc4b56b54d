// Opening packets for reading.
#include "tools/packettool/packet_open.h"

#include <string>

#include "engine/common/src/base/tool_env.h"

bool PacketOpen(PACKET_FILE* packet, const char* path) {
  if (packet->Open(path)) return true;
  // The reason comes from the packet's own Problem text; callers only return their status.
  ToolEnv_Fail(packet->Problem());
  return false;
}
