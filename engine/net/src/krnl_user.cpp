// User life cycle of the kernel.
#include "engine/net/src/krnl_user.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/call/lstcall.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/net/src/krnl_userlog.h"
#include "engine/net/src/netaddrsys.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netusr.h"

namespace {
// Returns 1 when the call's KRNL_PARAM names `user`. Calls scheduled with a null user never match
// a real user, so driver-wide calls survive KRNL_CancelUserCalls.
int32_t IsCallOfUser(void* userData, void* user) {
  return static_cast<KRNL_PARAM*>(userData)->user == user ? 1 : 0;
}
}  // namespace

// Each call gets its own freshly allocated parameter holding the driver, its user list and the
// user. Both call-class arguments are NET_CALLBACK_CLASS.
int16_t KRNL_Schedule(NET_DRIVER* driver, NET_USER* user, int32_t (*function)(void*), uint32_t time, uint32_t flags) {
  auto* param = static_cast<KRNL_PARAM*>(BL_GETMEM(sizeof(KRNL_PARAM)));
  if (!param) return -1;
  *param = KRNL_PARAM{driver, driver->users, user};
  // A result of 0 means the call list took no entry and so does not own the parameter, so it is
  // freed here to keep it from leaking.
  if (CALL_Register(driver->calls, function, param, time, flags, NET_CALLBACK_CLASS, NET_CALLBACK_CLASS) == 0) {
    BL_DebugFreeMem(param);
    return -1;
  }
  return 0;
}

void KRNL_CancelUserCalls(NET_DRIVER* driver, NET_USER* user) { CALL_ForEach(driver->calls, &IsCallOfUser, user); }

int16_t KRNL_SendUsrRemoveMessage(NET_DRIVER* driver, NET_USER* user) {
  // The user's mutex makes the test and the setting of NET_USR_REMOVING one step, so two requests
  // from different threads still queue only one removal envelope.
  MUTX_GUARD guard(user->mutex);
  // A repeated request is not an error: it returns 0 and queues nothing.
  if (user->flags & NET_USR_REMOVING) return 0;
  NET_ENVELOPE* envelope = NET_CreateLocalEnvelope(NET_MSGTYPE_USRREMOVE, user, nullptr);
  if (!envelope) {
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_SendUsrRemoveMessage: Cannot allocate envelope.");
    return -1;
  }
  if (MTX_QLIST_Put(driver->readQueue, envelope, 0) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "KRNL_SendUsrRemoveMessage: Cannot allocate envelope.");
    NET_FreeEnvelope(envelope);
    return -1;
  }
  // The flag is set only after the envelope is queued, so a failed request leaves it clear and a
  // later call can try again.
  user->flags |= NET_USR_REMOVING;
  LOG_Write(driver->netLog, LOG_INFO, "KRNL_SendUsrRemoveMessage: Remove msg created and send.");
  return 0;
}

int32_t KRNL_LogonCheck(void* parameter) {
  auto* param = static_cast<KRNL_PARAM*>(parameter);
  NET_DRIVER* driver = param->driver;
  // The user may have been removed since the call was scheduled, so it is looked up before its
  // flags are read. All three outcomes return 0.
  if (!NETUSR_IsUser(driver, param->user)) {
    LOG_Write(driver->netLog, LOG_INFO, "Logon check: Connection already removed.");
  } else if (NETUSR_Flags(param->user) & NET_USR_LOGGEDON) {
    LOG_Write(driver->netLog, LOG_INFO, "Logon check: connection is ok.");
  } else {
    LOG_Write(driver->netLog, LOG_INFO, "Logon check: Remove connection !");
    KRNL_SendUsrRemoveMessage(driver, param->user);
  }
  return 0;
}

int16_t LogClientOff(NET_DRIVER* driver, NET_USER* user, int32_t delay) {
  // When removal is already requested, the removal message takes the user away anyway, so no check
  // is scheduled and the result is still 0.
  if (NETUSR_Flags(user) & NET_USR_REMOVING) return 0;
  if (KRNL_Schedule(driver, user, &KRNL_LogonCheck, static_cast<uint32_t>(delay), KRNL_CALL_ONCE) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "LogClientOff: Alloc Parameter failed.");
    return -1;
  }
  return 0;
}

int16_t KRNL_RemoveUser(NET_DRIVER* driver, NET_USER* user) {
  LOG_Write(driver->netLog, LOG_INFO, "KRNL_RemoveUser: Removing user.");
  // An unknown user is not an error here: the result is 0 with nothing done.
  if (!NETUSR_IsUser(driver, user)) return 0;
  if (driver->mode == NET_MODE_SERVER) KRNL_UserLogLogout(driver, user);
  if (user->address) {
    const uint32_t id = user->address->id;
    // The closing event is raised before the ID goes back to the allocator, so the application
    // still sees the ID assigned while it handles the event.
    if (driver->mode == NET_MODE_SERVER) {
      driver->api->SRV_UserRemoved(id);
    } else {
      driver->api->CLI_ConnectionClosed(id);
    }
  }
  // The user's calls are cancelled before the user is removed, so no scheduled kernel call later
  // runs with this user in its parameter.
  KRNL_CancelUserCalls(driver, user);
  if (user->address) {
    // The address table belongs to the whole user list, so it is changed under the list's mutex
    // and not under the user's own.
    MUTX_GUARD guard(driver->users->mutex);
    ADDRRemove(driver->users->addresses, user->address);
    NETUSR_SetAddress(driver->users, user, nullptr);
  }
  NETUSR_RemoveUser(driver, user);
  return 0;
}

int16_t KRNL_ConnectionLost(NET_DRIVER* driver, NET_USER* user) {
  LOG_Write(driver->netLog, LOG_INFO, "Server game tick: CONNECTION LOST.");
  // Only users with an address record (an ID) raise the event; a connection that never logged on
  // goes straight to the removal request.
  if (user->address) {
    if (driver->mode == NET_MODE_SERVER) {
      driver->api->SRV_ConnectionLost(user->address->id);
    } else {
      driver->api->CLI_ConnectionLost(user->address->id);
    }
  }
  // The application may have removed the user in answer to the event.
  if (!NETUSR_IsUser(driver, user)) return 0;
  return KRNL_SendUsrRemoveMessage(driver, user);
}
