// The world server's network side.
#include "servers/zorbelix_server/world_api.h"

#include <algorithm>
#include <chrono>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/net/src/netusr.h"
#include "servers/zorbelix_server/world_core.h"

int64_t WORLD_NowMs() {
  // A steady clock does not move with the wall clock, so only differences between values have
  // meaning.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int16_t WORLD_PrepareDriver(NET_DRIVER* driver) {
  // Reserving the ID keeps any user from getting it. If the reservation fails, relaying is left as
  // it was and -1 is returned.
  if (NETUSR_ReserveId(driver, WORLD_BROADCAST_ID) != 0) return -1;
  NETDRV_RefuseRelay(driver, true);
  return 0;
}

void WORLD_API::SRV_UserLoggedOn(uint32_t id) { core_->UserConnected(id); }

namespace {
// Time for the envelopes queued before a disconnect to leave: a writer gathers for up to 20 ms.
constexpr int64_t kDisconnectGraceMs = 250;
}  // namespace

void WORLD_API::SRV_UserRemoved(uint32_t id) {
  core_->UserRemoved(id);
  // The pending disconnect is dropped so that a later connection reusing this ID is not removed.
  std::erase_if(disconnects_, [id](const PENDING_DISCONNECT& d) { return d.id == id; });
}

void WORLD_API::SRV_DataReceived(uint32_t receiver, uint32_t sender, const uint8_t* data, uint32_t length) {
  const int64_t now = WORLD_NowMs();
  // Flushing after every message means a disconnect asked for while handling it runs only
  // afterwards.
  if (!Disconnecting(sender)) core_->Receive(sender, data, length, now);
  FlushDisconnects(now);
}

void WORLD_API::SRV_Tick() {
  const int64_t now = WORLD_NowMs();
  core_->Tick(now);
  FlushDisconnects(now);
}

void WORLD_API::Send(uint32_t receiver, int16_t module, int16_t id, const uint8_t* body, uint32_t length) {
  uint32_t size = 0;
  uint8_t* message = NETPLAYMSG_Build(body, length, module, id, &size);
  if (!message) {
    LOG_Write(nullptr, LOG_ERROR, "WORLD_API::Send: Cannot alloc message.");
    return;
  }
  NETAPI_SendData(USR_SERVER, receiver, message, size);
  BL_DebugFreeMem(message);
}

void WORLD_API::SendToMany(const std::vector<uint32_t>& receivers, int16_t module, int16_t id, const uint8_t* body,
                           uint32_t length, uint32_t coalesceKey) {
  // With no receivers, no message is built at all.
  if (receivers.empty()) return;
  uint32_t size = 0;
  uint8_t* message = NETPLAYMSG_Build(body, length, module, id, &size);
  if (!message) {
    LOG_Write(nullptr, LOG_ERROR, "WORLD_API::SendToMany: Cannot alloc message.");
    return;
  }
  NETAPI_SendDataToMany(USR_SERVER, receivers.data(), static_cast<uint32_t>(receivers.size()), message, size, coalesceKey);
  BL_DebugFreeMem(message);
}

void WORLD_API::Disconnect(uint32_t receiver) {
  // A repeated request keeps the first due time. A request at 1000 ms is due at 1250 ms.
  if (!Disconnecting(receiver)) disconnects_.push_back({receiver, WORLD_NowMs() + kDisconnectGraceMs});
}

bool WORLD_API::Disconnecting(uint32_t id) const {
  return std::any_of(disconnects_.begin(), disconnects_.end(), [id](const PENDING_DISCONNECT& d) { return d.id == id; });
}

void WORLD_API::FlushDisconnects(int64_t nowMs) {
  // The IDs are collected first because each removal calls back into SRV_UserRemoved, which erases
  // from disconnects_. Erasing during the loop over it would break that loop.
  std::vector<uint32_t> due;
  for (const PENDING_DISCONNECT& d : disconnects_) {
    if (d.dueMs <= nowMs) due.push_back(d.id);
  }
  // Each removal reports back through SRV_UserRemoved, which drops the entry.
  for (uint32_t id : due) NETAPI_RemoveUser(id);
  // This drops any due entries that the callback did not erase. A due time of 1250 is kept at 1249
  // and removed at 1250.
  std::erase_if(disconnects_, [nowMs](const PENDING_DISCONNECT& d) { return d.dueMs <= nowMs; });
}
