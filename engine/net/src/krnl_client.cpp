// The client side of the kernel.
#include "engine/net/src/krnl_client.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/os/besig.h"
#include "engine/net/src/krnl_send.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/netaddrsys.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netrecords.h"
#include "engine/net/src/netusr.h"

namespace {
constexpr uint32_t kAlivePayload = 2;

// The envelope's user if it is still in the list, else null.
NET_USER* LiveUser(NET_DRIVER* driver, const NET_ENVELOPE* envelope) {
  // The membership check covers an envelope whose user has left the list after the envelope was
  // taken.
  return envelope->user && NETUSR_IsUser(driver, envelope->user) ? envelope->user : nullptr;
}
}  // namespace

NET_USER* SendLogonRequest(NET_DRIVER* driver, const char* userName, const char* logonTag, uint16_t port, uint8_t a,
                           uint8_t b, uint8_t c, uint8_t d) {
  LOG_Write(driver->netLog, LOG_INFO, "SendLogonRequest: Connecting to site...");
  // The record is built before connecting, so a failed allocation costs no connection. Each later
  // failure path either frees it or hands it to SendSingleMessage.
  uint8_t* payload = NET_BuildLogonRecord(USR_NOID, userName, logonTag);
  if (!payload) {
    LOG_Write(driver->netLog, LOG_ERROR, "SendLogonRequest: Cannot alloc message.");
    return nullptr;
  }
  NET_CONNECTION* connection = NET_Connect(port, a, b, c, d, driver->config.connectTimeout, driver->netLog);
  if (!connection) {
    LOG_Write(driver->netLog, LOG_WARNING, "SendLogonRequest: Cannot connect to server.");
    BL_DebugFreeMem(payload);
    return nullptr;
  }
  // On success InitUser holds the connection. On failure the connection is closed here, together
  // with the payload.
  NET_USER* user = InitUser(driver, connection, driver->config.threadStartWait);
  if (!user) {
    NET_Close(connection);
    BL_DebugFreeMem(payload);
    LOG_Write(driver->netLog, LOG_ERROR, "SendLogonRequest: Cannot alloc new user.");
    return nullptr;
  }
  LOG_Write(driver->netLog, LOG_INFO, "SendLogonRequest: Connection established.");
  // The reader and writer are released with SIG_GO before the log-on is queued on the writer.
  NETDRV_PostToThread(user->reader, SIG_GO);
  NETDRV_PostToThread(user->writer, SIG_GO);
  NETUSR_AddFlags(user, NET_USR_OUTGOING);
  // The sender is USR_NOID because no ID exists yet; the server's answer carries it.
  // SendSingleMessage takes the payload over even on failure, so only the user is removed here.
  if (SendSingleMessage(driver, USR_NOID, USR_SERVER, user, NET_MSGTYPE_LOGMEON, payload, NET_LOGONRECORD_SIZE) != 0) {
    NETUSR_RemoveUser(driver, user);
    LOG_Write(driver->netLog, LOG_WARNING, "SendLogonRequest: Cannot send message.");
    return nullptr;
  }
  LOG_Write(driver->netLog, LOG_INFO, "SendLogonRequest: Sended LOGMEON to server.");
  return user;
}

int16_t ServerAcceptedLOGON(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: Server accepted LOGMEON.");
  NET_USER* user = LiveUser(driver, envelope);
  NET_ADDRRECORD accepted;
  // A user that has left the list, or a damaged answer record, leaves the log-on incomplete.
  if (!user || NET_ParseLogonRecord(envelope->payload, envelope->payloadLength, &accepted) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: ServerAcceptedLOGON: Insert usradr failed.");
    return -1;
  }
  {
    MUTX_GUARD guard(driver->users->mutex);
    // A user that already has a record reuses it. Otherwise an empty record is inserted and then
    // filled with the server's ID, name and tag.
    NET_ADDRRECORD* record = user->address ? user->address : ADDRInsert(driver->users->addresses, "", "");
    if (record) {
      // The record is detached while NET_SetAddrRecord rewrites it and attached again afterwards,
      // all under the user-list mutex.
      NETUSR_SetAddress(driver->users, user, nullptr);
      NET_SetAddrRecord(record, accepted.id, accepted.name, accepted.tag);
      NETUSR_SetAddress(driver->users, user, record);
    }
  }
  // This is also reached when ADDRInsert returned null.
  if (!user->address) {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: ServerAcceptedLOGON: Insert usradr failed.");
    return -1;
  }
  const uint32_t id = user->address->id;
  driver->api->CLI_LogonAccepted(id);
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: LOGON completed.");
  char text[48];
  // "YOUR ID IS: << " plus at most 10 digits and " >>" is 28 characters, well inside 48.
  std::snprintf(text, sizeof text, "YOUR ID IS: << %ld >>", static_cast<long>(id));
  LOG_Write(driver->netLog, LOG_INFO, text);
  // From here on the keep-alive repeats every alivePeriod for this user.
  KRNL_Schedule(driver, user, &SendAliveMessage, static_cast<uint32_t>(driver->config.alivePeriod), KRNL_CALL_REPEAT);
  return 0;
}

int16_t SendLogoffRequest(NET_DRIVER* driver, NET_USER* user) {
  // Without an address record there is no ID to send the request from.
  if (!user->address) {
    LOG_Write(driver->netLog, LOG_ERROR, "SendLogoffRequest: User is not logged on.");
    return -1;
  }
  {
    MUTX_GUARD guard(user->mutex);
    // The logged-on flag is cleared under the user's mutex before the request is queued, so it
    // stays off even if sending fails.
    LogClientOff(driver, user, driver->config.logoffRequestCheckDelay);
    user->flags &= ~NET_USR_LOGGEDON;
  }
  uint8_t* payload = NET_BuildLogoffRecord();
  if (!payload) {
    LOG_Write(driver->netLog, LOG_ERROR, "SendLogoffRequest: Cannot alloc message.");
    return -1;
  }
  // The client's own ID is the sender. SendSingleMessage takes the payload over either way.
  if (SendSingleMessage(driver, user->address->id, USR_SERVER, user, NET_MSGTYPE_LOGMEOFF, payload,
                        NET_LOGONRECORD_SIZE) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "SendLogoffRequest: Cannot send message.");
    return -1;
  }
  LOG_Write(driver->netLog, LOG_INFO, "SendLogonRequest: Sended LOGMEOFF to server.");
  return 0;
}

int16_t KRNL_ServerAcceptedLOGOFF(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: Server accepted LOGMEOFF.");
  NET_USER* user = LiveUser(driver, envelope);
  // Nothing is raised for a user that has left the list or has no address. The result is 0 in
  // every case.
  if (user && user->address) driver->api->CLI_LogoffAccepted(user->address->id);
  return 0;
}

int32_t SendAliveMessage(void* parameter) {
  // The scheduler's KRNL_PARAM carries the driver and the user this call was scheduled for.
  auto* param = static_cast<KRNL_PARAM*>(parameter);
  NET_DRIVER* driver = param->driver;
  LOG_Write(driver->userLog, LOG_INFO, "SendAliveMessage: Called.");
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(kAlivePayload));
  if (!payload) {
    LOG_Write(driver->netLog, LOG_ERROR, "SendAliveMessage: Cannot alloc message.");
    // A non-zero result reports the failure to the scheduler.
    return 1;
  }
  // The payload is zeroed so no uninitialized bytes are sent.
  std::memset(payload, 0, kAlivePayload);
  // The message goes from this user's own ID to the server over its own connection.
  // SendSingleMessage takes the payload over.
  if (SendSingleMessage(driver, NETUSR_GetId(param->user), USR_SERVER, param->user, NET_MSGTYPE_STAYINGALIVE, payload,
                        kAlivePayload) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "SendAliveMessage: Cannot send message.");
    return 1;
  }
  return 0;
}
