// The base events (no action) and the send operations of the network API.
#include "engine/net/src/netapi.h"

#include "engine/net/src/krnl_send.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netusr.h"

// The base events do nothing, so a derived API overrides only the events it needs.
void NETAPI_BASE::SRV_UserLoggedOn(uint32_t) {}
void NETAPI_BASE::SRV_UserLoggingOff(uint32_t) {}
void NETAPI_BASE::SRV_ConnectionLost(uint32_t) {}
void NETAPI_BASE::SRV_UserRemoved(uint32_t) {}
void NETAPI_BASE::SRV_DataReceived(uint32_t, uint32_t, const uint8_t*, uint32_t) {}
void NETAPI_BASE::SRV_FileReceived(uint32_t, uint32_t, const NET_FILEVIEW*) {}
void NETAPI_BASE::SRV_FileReceiveFailed(uint32_t, uint32_t, const NET_FILEVIEW*) {}
void NETAPI_BASE::SRV_Tick() {}
void NETAPI_BASE::CLI_LogonAccepted(uint32_t) {}
void NETAPI_BASE::CLI_LogoffAccepted(uint32_t) {}
void NETAPI_BASE::CLI_ConnectionLost(uint32_t) {}
void NETAPI_BASE::CLI_ConnectionClosed(uint32_t) {}
void NETAPI_BASE::CLI_DataReceived(uint32_t, uint32_t, const uint8_t*, uint32_t) {}
void NETAPI_BASE::CLI_FileReceived(uint32_t, uint32_t, const NET_FILEVIEW*) {}
void NETAPI_BASE::CLI_FileReceiveFailed(uint32_t, uint32_t, const NET_FILEVIEW*) {}
void NETAPI_BASE::CLI_GroupDataReceived(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) {}
void NETAPI_BASE::CLI_Tick() {}

// Removal is immediate rather than queued. If called from a SRV_ConnectionLost handler,
// KRNL_ConnectionLost then finds the user gone and queues no removal.
int16_t NETAPI_BASE::NETAPI_RemoveUser(uint32_t id) {
  // Every operation returns -1 while no driver is attached (before AttachDriver or after
  // DetachDriver).
  if (!driver) return -1;
  NET_USER* user = NETUSR_FindById(driver, id);
  return user ? KRNL_RemoveUser(driver, user) : -1;
}

int16_t NETAPI_BASE::NETAPI_SendData(uint32_t sender, uint32_t receiver, const void* data, uint32_t length) {
  if (!driver) return -1;
  // The message type is always NET_MSGTYPE_CUSTOMDATA; the kernel is what gives the copy promised
  // in the header.
  return KRNL_SendMessage(driver, sender, receiver, NET_MSGTYPE_CUSTOMDATA, data, length);
}

int16_t NETAPI_BASE::NETAPI_SendDataToMany(uint32_t sender, const uint32_t* receivers, uint32_t count, const void* data,
                                           uint32_t length, uint32_t coalesceKey) {
  if (!driver) return -1;
  // `coalesceKey` is passed through unchanged; 0 means no coalescing.
  return KRNL_SendToMany(driver, sender, receivers, count, NET_MSGTYPE_CUSTOMDATA, data, length, coalesceKey);
}

int16_t NETAPI_BASE::NETAPI_SendGroupData(uint32_t sender, uint32_t groupId, const void* data, uint32_t length) {
  return driver ? KRNL_SendGroupData(driver, sender, groupId, data, length) : -1;
}

int16_t NETAPI_BASE::NETAPI_SendFile(uint32_t sender, uint32_t receiver, const char* fileName) {
  return driver ? KRNL_SendFile(driver, sender, receiver, fileName) : -1;
}
