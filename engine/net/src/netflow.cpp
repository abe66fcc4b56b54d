// The message loop: start, tick and the dispatch of envelopes to the kernel.
#include "engine/net/src/netflow.h"

#include "engine/common/src/base/log.h"
#include "engine/common/src/call/lstcall.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/os/thread.h"
#include "engine/net/src/krnl_client.h"
#include "engine/net/src/krnl_recv.h"
#include "engine/net/src/krnl_server.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netconfig.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netusr.h"

namespace {
// The group count handed to NETDRV_Start, after the two log file names.
constexpr int16_t kGroups = 100;
// Log categories used with LOG_WriteCat: 1 for failed kernel calls, 2 for misdirected or dropped
// envelopes, 8 for progress notes.
constexpr uint32_t kCategoryFailure = 1;
constexpr uint32_t kCategoryOdd = 2;
constexpr uint32_t kCategoryProgress = 8;
}  // namespace

// stoppedRunFlags starts as NETFLOW_RUN_ALL, so a STOP signal changes nothing until someone lowers
// it through Frame().
NETFLOW::NETFLOW(THREAD* mainThread, const NETFLOW_DEFAULTS* defaults) : defaults_(defaults) {
  frame_.stoppedRunFlags = NETFLOW_RUN_ALL;
  AttachMainThread(mainThread);
}

NETFLOW::~NETFLOW() { Remove(); }

// Both runFlags and savedRunFlags are reset to all bits, so a STOP in force before the call is
// undone.
void NETFLOW::AttachMainThread(THREAD* mainThread) {
  frame_.mainThread = mainThread;
  frame_.runFlags = NETFLOW_RUN_ALL;
  frame_.savedRunFlags = NETFLOW_RUN_ALL;
}

void NETFLOW::GetServerDefaults(NETFLOW_SETTINGS* out) { *out = defaults_->server; }

void NETFLOW::GetClientDefaults(NETFLOW_SETTINGS* out) { *out = defaults_->client; }

int32_t NETFLOW::Reserved() { return 0; }

NETFLOW_FRAME* NETFLOW::Frame() { return &frame_; }

// Any mode other than NET_MODE_SERVER takes the client column. The column is copied first and
// `mode` is written afterwards, so the column's mode of 0 never stays.
int16_t NETFLOW::Start(NETAPI_BASE* callback, int16_t mode) {
  if (mode == NET_MODE_SERVER) {
    GetServerDefaults(&settings);
  } else {
    GetClientDefaults(&settings);
  }
  settings.mode = mode;
  api = callback;
  const NET_DRIVER_CONFIG config = NETFLOW_DriverConfig(&settings);
  driver = NETDRV_Start(callback, &config, settings.port, settings.socketBlockSize, settings.users, logOutputs,
                        logCallback, "NETLOG.TXT", "USERLOG.TXT", kGroups, mode);
  if (!driver) return -1;
  // Tick passes this mask as both mask arguments of CALL_Dispatch.
  driver->callbackMask = NET_CALLBACK_CLASS;
  frame_.valid = 1;
  return 0;
}

void NETFLOW::Remove() {
  if (!driver) return;
  NETDRV_Remove(driver, settings.driverRemovalExtraWait);
  driver = nullptr;
  frame_.valid = 0;
}

void NETFLOW::Tick() {
  // Signals are read only with NETFLOW_RUN_SIGNALS set and a main thread that has a signal object.
  // If stoppedRunFlags lacks that bit, no later GO is read while stopped.
  if ((frame_.runFlags & NETFLOW_RUN_SIGNALS) && frame_.mainThread && frame_.mainThread->signals) {
    const uint32_t bits = BESIG_Take(frame_.mainThread->signals, 2);
    if (bits & SIG_TERMINATE) {
      LOG_Write(nullptr, LOG_INFO, "MAIN_LOOP got terminate flag.");
      frame_.terminate = 1;
    }
    if (bits & SIG_STOP) {
      // STOP is handled before GO. When both arrive in one take, GO restores the flags STOP just
      // saved, so nothing changes.
      frame_.savedRunFlags = frame_.runFlags;
      frame_.runFlags = frame_.stoppedRunFlags;
    }
    if (bits & SIG_GO) frame_.runFlags = frame_.savedRunFlags;
  }
  // Without a driver, a tick only handles signals.
  if (!driver) return;
  // Due calls run before the envelope of this tick is dispatched.
  CALL_Dispatch(driver->calls, driver->callbackMask, driver->callbackMask);
  if (frame_.runFlags & NETFLOW_RUN_DISPATCH) MessageLoop();
  if (frame_.runFlags & NETFLOW_RUN_TICK) {
    if (driver->mode == NET_MODE_SERVER) {
      api->SRV_Tick();
    } else {
      api->CLI_Tick();
    }
  }
}

// Takes at most one envelope from the read queue. It is freed here whether it was dispatched or
// dropped, so Dispatch and the KRNL_ functions must not keep it.
int32_t NETFLOW::MessageLoop() {
  if (!driver) return 0;
  auto* envelope = static_cast<NET_ENVELOPE*>(MTX_QLIST_Get(driver->readQueue, nullptr));
  if (!envelope) return 0;
  if (SenderIsTrue(envelope)) Dispatch(envelope);
  NET_FreeEnvelope(envelope);
  return 1;
}

bool NETFLOW::SenderIsTrue(const NET_ENVELOPE* envelope) {
  const int32_t type = envelope->header.type;
  // A client accepts every envelope. A server lets user-removal and new-user envelopes through
  // without checks, because they come from the driver rather than from the peer.
  if (driver->mode != NET_MODE_SERVER || type == NET_MSGTYPE_USRREMOVE || type == NET_MSGTYPE_NEWUSER) return true;
  // The user must still be in the driver's user list, and the header's sender must equal that
  // user's ID.
  if (!envelope->user || !NETUSR_IsUser(driver, envelope->user)) {
    LOG_WriteCat(driver->netLog, LOG_WARNING, kCategoryOdd, "MAIN: MessageLoop: Envelope of a removed user dropped.");
    return false;
  }
  if (envelope->header.sender == NETUSR_GetId(envelope->user)) return true;
  LOG_WriteCat(driver->netLog, LOG_WARNING, kCategoryOdd,
               "MAIN: MessageLoop: Envelope whose sender is not its connection's ID dropped.");
  return false;
}

void NETFLOW::Dispatch(NET_ENVELOPE* envelope) {
  LOG* log = driver->netLog;
  const bool server = driver->mode == NET_MODE_SERVER;
  // Logs a misdirected kernel message; the envelope is dropped.
  auto wrong = [log](const char* text) { LOG_WriteCat(log, LOG_WARNING, kCategoryOdd, text); };
  // Only a non-zero result is logged. The envelope is not retried, and MessageLoop still frees it.
  auto check = [log](int16_t result, const char* text) {
    if (result != 0) LOG_WriteCat(log, LOG_ERROR, kCategoryFailure, text);
  };
  switch (envelope->header.type) {
    case NET_MSGTYPE_TIMESYNC:
      // TIMESYNC is never handed to the kernel: a server logs it as wrong, and a client only notes
      // it at warning level.
      wrong(server ? "MAIN: MessageLoop: Server got wrong SYNCTIME msg !!!" : "MAIN: MessageLoop got TIMESYNC msg.");
      break;
    case NET_MSGTYPE_CUSTOMDATA:
      check(KRNL_DistributeData(driver, envelope), "MAIN: MessageLoop distritbute CUSTOMDATA failed.");
      break;
    case NET_MSGTYPE_LOGMEON:
      if (!server) {
        wrong("MAIN: MessageLoop: Client got wrong LOGMEON msg !!!");
      } else {
        check(KRNL_LogClientOn(driver, envelope), "MAIN: MessageLoop could not log on client.");
      }
      break;
    case NET_MSGTYPE_LOGMEOFF:
      if (!server) {
        wrong("MAIN: MessageLoop: Client got wrong LOGMEOFF msg !!!");
      } else {
        check(KRNL_LogClientOff(driver, envelope), "MAIN: MessageLoop could not log client off.");
      }
      break;
    case NET_MSGTYPE_LOGONACCEPTED:
      if (server) {
        wrong("MAIN: MessageLoop: Server got wrong LOGONACCEPTED msg !!!");
      } else {
        LOG_WriteCat(log, LOG_INFO, kCategoryProgress, "MAIN: MessageLoop got LOGONACCEPTED.");
        check(ServerAcceptedLOGON(driver, envelope), "MAIN: MessageLoop LOGONACCEPTED failed.");
      }
      break;
    case NET_MSGTYPE_LOGOFFACCEPTED:
      if (server) {
        wrong("MAIN: MessageLoop: Server got wrong LOGOFFACCEPTED msg !!!");
      } else {
        LOG_WriteCat(log, LOG_INFO, kCategoryProgress, "MAIN: MessageLoop got LOGOFFACCEPTED.");
        check(KRNL_ServerAcceptedLOGOFF(driver, envelope), "MAIN: MessageLoop LOGOFFACCEPTED failed.");
      }
      break;
    case NET_MSGTYPE_USRREMOVE:
      // USRREMOVE passes the connection's user rather than the envelope.
      check(KRNL_RemoveUser(driver, envelope->user), "MAIN: MessageLoop could not remove user.");
      break;
    case NET_MSGTYPE_NEWUSER:
      check(KRNL_InitUser(driver, envelope), "MAIN: MessageLoop could not init user.");
      break;
    case NET_MSGTYPE_STAYINGALIVE:
      LOG_WriteCat(log, LOG_INFO, kCategoryProgress, "MAIN: MessageLoop got STAYINGALIVE msg.");
      break;
    case NET_MSGTYPE_FILE:
      check(KRNL_DistributeFile(driver, envelope), "MAIN: MessageLoop distritbute FILE failed.");
      break;
    case NET_MSGTYPE_GROUPDATA:
      check(KRNL_DistributeGroupData(driver, envelope), "MAIN: MessageLoop: Distribute GROUPDATA failed.");
      break;
    default:
      // Unknown types are logged and then freed by MessageLoop like every other envelope.
      wrong("MAIN: MessageLoop got UNKNOWN msg type !!!");
      break;
  }
}
