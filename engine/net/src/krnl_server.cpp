// The server side of the kernel.
#include "engine/net/src/krnl_server.h"

#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/os/besig.h"
#include "engine/net/src/krnl_send.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/krnl_userlog.h"
#include "engine/net/src/netaddrsys.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netrecords.h"
#include "engine/net/src/netusr.h"

namespace {
NET_USER* LiveUser(NET_DRIVER* driver, const NET_ENVELOPE* envelope) {
  // The result is null when the envelope has no user or its user has since left the list.
  return envelope->user && NETUSR_IsUser(driver, envelope->user) ? envelope->user : nullptr;
}

// True when the user's reader has received nothing for longer than the dead-connection time-out.
bool SilentTooLong(const NET_DRIVER* driver, NET_USER* user, const DT& now) {
  // The deadline is the reader's last transfer plus deadConnectionTimeout in milliseconds. A last
  // transfer at 10:00:00.000 with 30000 gives 10:00:30.000, and after that the user counts as
  // silent.
  DT deadline = NETDRV_ThreadStats(user->reader).lastTransfer;
  deadline.DT_AddMilliseconds(driver->config.deadConnectionTimeout);
  return deadline < now;
}
}  // namespace

int16_t KRNL_InitUser(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  // InitUser takes over the envelope's connection on success. On failure the connection is closed
  // here and cleared from the envelope.
  NET_USER* user = InitUser(driver, envelope->connection, driver->config.threadStartWait);
  if (!user) {
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_InitUser: Cannot init user.");
    NET_Close(envelope->connection);
    envelope->connection = nullptr;
    return -1;
  }
  envelope->connection = nullptr;  // the user owns it now
  // A one-shot log-on check runs after logonCheckDelay unless a successful log-on cancels the
  // user's calls first, as KRNL_LogClientOn does.
  if (KRNL_Schedule(driver, user, &KRNL_LogonCheck, static_cast<uint32_t>(driver->config.logonCheckDelay),
                    KRNL_CALL_ONCE) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_InitUser: Cannot alloc parameter.");
    // The user is removed before its threads ever get SIG_GO.
    KRNL_RemoveUser(driver, user);
    return -1;
  }
  NETDRV_PostToThread(user->reader, SIG_GO);
  NETDRV_PostToThread(user->writer, SIG_GO);
  return 0;
}

int16_t KRNL_LogClientOn(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: Log on Client.");
  NET_USER* user = LiveUser(driver, envelope);
  if (!user) {
    LOG_Write(driver->netLog, LOG_INFO, "KRNL_LogClientOn: User not found, already removed ?");
    return -1;
  }
  NET_ADDRRECORD request;
  // A user that already has an address record counts as logged on and is refused a second log-on.
  if (user->address || NET_ParseLogonRecord(envelope->payload, envelope->payloadLength, &request) != 0) {
    LOG_Write(driver->netLog, LOG_WARNING, "KRNL_LogClientOn: Log-on request refused (logged on already or damaged).");
    return -1;
  }
  NET_ADDRRECORD* record = nullptr;
  {
    MUTX_GUARD guard(driver->users->mutex);
    // A full address table leaves record null. NETUSR_SetAddress is called either way, with null
    // when the log-on is refused.
    if (!ADDRIsFull(driver->users->addresses)) record = ADDRInsert(driver->users->addresses, request.name, request.tag);
    NETUSR_SetAddress(driver->users, user, record);
  }
  if (!record) {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: LogClientOn: ID System refused Logon.");
    return -1;
  }
  const uint32_t id = record->id;
  // The flag is set before the answer is sent and cleared again on each failure below.
  NETUSR_AddFlags(user, NET_USR_LOGGEDON);
  // The answer carries the assigned ID and the stored name, with "-" as its tag.
  uint8_t* answer = NET_BuildLogonRecord(id, record->name, "-");
  if (!answer) {
    NETUSR_RemoveFlags(user, NET_USR_LOGGEDON);
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: LogClientOn: Cannot alloc message.");
    return -1;
  }
  if (SendSingleMessage(driver, USR_SERVER, id, user, NET_MSGTYPE_LOGONACCEPTED, answer, NET_LOGONRECORD_SIZE) != 0) {
    NETUSR_RemoveFlags(user, NET_USR_LOGGEDON);
    LOG_Write(driver->netLog, LOG_ERROR,
              "Server game tick: LogClientOn: Send message NET_MSGTYPE_LOGONACCEPTED failed.");
    return -1;
  }
  driver->api->SRV_UserLoggedOn(id);
  KRNL_UserLogLogin(driver, user);
  // The log-on check scheduled by KRNL_InitUser is among the user's calls cancelled here.
  KRNL_CancelUserCalls(driver, user);
  return 0;
}

int16_t KRNL_LogClientOff(NET_DRIVER* driver, NET_ENVELOPE* envelope) {
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: LogClientOff.");
  NET_USER* user = LiveUser(driver, envelope);
  if (!user || !user->address) {
    LOG_Write(driver->netLog, LOG_INFO, "KRNL_LogClientOff: User not found, already removed ?");
    return -1;
  }
  const uint32_t id = user->address->id;
  // The application hears of the log-off before the answer is built, so it is told even if the
  // answer fails.
  driver->api->SRV_UserLoggingOff(id);
  uint8_t* answer = NET_BuildLogoffRecord();
  if (!answer) {
    LOG_Write(driver->netLog, LOG_ERROR, "Server game tick: LogClientOff: Cannot alloc message.");
    return -1;
  }
  if (SendSingleMessage(driver, USR_SERVER, id, user, NET_MSGTYPE_LOGOFFACCEPTED, answer, NET_LOGONRECORD_SIZE) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR,
              "Server game tick: LogClientOff: Send message NET_MSGTYPE_LOGOFFACCEPTED failed.");
    return -1;
  }
  {
    MUTX_GUARD guard(user->mutex);
    // The reader takes STOP between envelopes. Waiting for that here would hold the main thread
    // until the (now quiet) client closes its connection, so the reader pauses on its own time.
    NETDRV_PostToThread(user->reader, SIG_STOP);
    if (user->reader) {
      MUTX_GUARD readerGuard(user->reader->mutex);
      // The reader's flag is set under the reader's own mutex, nested inside the user's mutex.
      user->reader->loggedOff = true;
    }
    // This schedules the check that closes the connection after logoffCheckDelay.
    LogClientOff(driver, user, driver->config.logoffCheckDelay);
    user->flags &= ~NET_USR_LOGGEDON;
  }
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: LogClientOff completed.");
  return 0;
}

int32_t KRNL_PTR_CheckDeadConnections(void* parameter) {
  NET_DRIVER* driver = static_cast<KRNL_PARAM*>(parameter)->driver;
  DT now;
  now.DT_Now();
  NETUSR* list = driver->users;
  // The whole sweep runs under the user-list mutex.
  MUTX_GUARD guard(list->mutex);
  int16_t cursor;
  for (NET_USER* user = NETUSR_First(list, &cursor); user;) {
    // Users already marked for removal are skipped, which keeps a restarted walk from handling
    // them again.
    if (!(NETUSR_Flags(user) & NET_USR_REMOVING) && SilentTooLong(driver, user, now)) {
      KRNL_UserLogTimeout(driver, user);
      KRNL_ConnectionLost(driver, user);
      // The event may have removed this user, and with it the walk's place in the list: start
      // over (users already handled are marked for removal or gone).
      if (!NETUSR_IsUser(driver, user)) {
        user = NETUSR_First(list, &cursor);
        continue;
      }
    }
    // The walk only advances when the user is still in the list, so the cursor stays valid.
    user = NETUSR_Next(list, &cursor);
  }
  return 0;
}

int32_t KRNL_AliveLog(void* parameter) {
  // Writes the periodic alive entry to the user log and always returns 0.
  KRNL_UserLogAlive(static_cast<KRNL_PARAM*>(parameter)->driver);
  return 0;
}
