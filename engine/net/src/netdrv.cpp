// Starting, tearing down and removing a net driver.
#include "engine/net/src/netdrv.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/call/lstcall.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/misc/beid.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/krnl_server.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/krnl_userlog.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netdrvlog.h"
#include "engine/net/src/netflusher.h"
#include "engine/net/src/netgrp.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netpayload.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/netusr.h"

namespace {
// Added to every stop wait of the server thread: FailStart waits threadStopWait + 5000 ms,
// NETDRV_Remove waits extraWait + 5000 ms.
constexpr int32_t kServerStopExtra = 5000;

// Frees the envelopes still queued for the kernel; a never-handled new connection is closed.
void DrainReadQueue(MTX_QLIST* queue) {
  // Takes envelopes until the queue hands back null, so every envelope queued before this point is
  // freed.
  while (auto* envelope = static_cast<NET_ENVELOPE*>(MTX_QLIST_Get(queue, nullptr))) {
    // A NEWUSER envelope carries a connection the kernel never took over, so it is closed here;
    // other envelopes are only freed.
    if (envelope->header.type == NET_MSGTYPE_NEWUSER) NET_Close(envelope->connection);
    NET_FreeEnvelope(envelope);
  }
  MTX_QLIST_Destroy(queue, 0);
}

// Stops a started server thread; false when it did not end within `wait` ms.
bool StopServerThread(NET_DRIVER* driver, int32_t wait) {
  // Null signals mark a thread that was never created or is already freed, so a second call, or a
  // call after a failed Thread_Create, returns true at once.
  if (!driver->serverThread.signals) return true;
  // Both the stop and the finished flag, which the thread sets as its very last step, must
  // succeed. Each gets the full wait, so the worst case is about twice `wait`.
  if (THREAD_Stop(&driver->serverThread, static_cast<uint32_t>(wait)) != 0 ||
      !NETDRV_WaitFinished(&driver->serverFinished, static_cast<uint32_t>(wait))) {
    return false;
  }
  THREAD_Free(&driver->serverThread);
  // Cleared after the free so that a later call does not stop or free the thread again.
  driver->serverThread.signals = nullptr;
  return true;
}

// Frees everything the driver owns (also after a failed start).
void Teardown(NET_DRIVER* driver) {
  // Runs on a driver at any point of a failed start: members that were never created are skipped
  // by the null checks, or are handed over as they are by the unchecked calls.
  if (driver->api) driver->api->DetachDriver();
  NET_Cleanup(driver->service);
  delete driver->groups;
  if (driver->calls) CALL_Destroy(driver->calls, 1);
  FreeUserList(driver);
  NET_FlusherStop(driver->flusher);
  if (driver->readQueue) DrainReadQueue(driver->readQueue);
  BEID_Destroy(driver->ids);
  if (driver->netLog) LOG_Close(driver->netLog);
  if (driver->userLog) LOG_Close(driver->userLog);
  if (driver->mutex) MUTX_Destroy(driver->mutex);
  delete driver;
  // Undoes the NET_KeepPayloads(true) of NETDRV_Start; it runs after the driver is deleted.
  NET_KeepPayloads(false);
}

// Lets every failing step of NETDRV_Start end with `return FailStart(driver)`; the server thread
// is stopped before Teardown frees what it uses.
NET_DRIVER* FailStart(NET_DRIVER* driver) {
  StopServerThread(driver, driver->config.threadStopWait + kServerStopExtra);
  Teardown(driver);
  return nullptr;
}

// A log of the driver with its banner on the outputs in `bannerOutputs`.
LOG* CreateLog(uint32_t outputs, LOG_CALLBACK callback, const char* name, uint32_t bannerOutputs) {
  LOG* log = LOG_CreateDiagnosis(0, outputs, name);
  if (log && callback) LOG_SetCallback(log, callback);
  // Called even when the log could not be created; NETLOG_WriteBanner returns at once on null.
  NETLOG_WriteBanner(log, bannerOutputs);
  return log;
}

// Server mode: waits until the server thread listens or has ended; true when it listens.
bool AwaitListening(NET_DRIVER* driver) {
  constexpr uint32_t kListenLimitMs = 10000;
  const uint32_t start = TIMING_Ticks();
  // Ends when the port is set, when the server thread has ended (it never listened) or after 10000
  // ms. Unsigned tick subtraction survives a counter wrap: start 0xFFFFFF00 and now 0x100 give
  // 0x200, which is 512 ms.
  while (driver->listenPort.load() == 0 && !driver->serverFinished.load() && TIMING_Ticks() - start < kListenLimitMs) {
    TIMING_Sleep(1);
  }
  // Decides by the port alone, so a listen that happens just as time runs out still counts.
  return driver->listenPort.load() != 0;
}

int16_t ScheduleServerChecks(NET_DRIVER* driver) {
  // Two repeating calls: the dead-connection check every deadConnectionCheckPeriod ms and the
  // alive log every alivePeriod ms. If the first fails, the second is not scheduled.
  if (KRNL_Schedule(driver, nullptr, &KRNL_PTR_CheckDeadConnections,
                    static_cast<uint32_t>(driver->config.deadConnectionCheckPeriod), KRNL_CALL_REPEAT) != 0) {
    return -1;
  }
  return KRNL_Schedule(driver, nullptr, &KRNL_AliveLog, static_cast<uint32_t>(driver->config.alivePeriod),
                       KRNL_CALL_REPEAT);
}
}  // namespace

NET_DRIVER* NETDRV_Start(NETAPI_BASE* api, const NET_DRIVER_CONFIG* config, uint16_t port, int32_t blockSize,
                         int16_t users, uint32_t logOutputs, LOG_CALLBACK logCallback, const char* netLogName,
                         const char* userLogName, int16_t groups, int16_t mode) {
  // Rejected before anything is allocated, so there is nothing to tear down.
  if (!api || !config || users < 1) return nullptr;
  NET_DRIVER* driver = BL_NEW NET_DRIVER{};
  if (!driver) return nullptr;
  // Set before the first FailStart, because Teardown always ends by resetting it.
  NET_KeepPayloads(true);
  driver->mode = mode;
  driver->blockSize = blockSize;
  driver->port = port;
  driver->api = api;
  driver->config = *config;
  // Attached before any step that can fail, so Teardown's DetachDriver matches it on every failure
  // path.
  api->AttachDriver(driver);

  driver->netLog = CreateLog(logOutputs, logCallback, netLogName, logOutputs);
  if (!driver->netLog) return FailStart(driver);
  LOG_Write(driver->netLog, LOG_INFO, "Net Driver: Starting new driver.");
  // Both logs share the callback, which has the banner from the net log already.
  driver->userLog = CreateLog(logOutputs, logCallback, userLogName, logOutputs & ~static_cast<uint32_t>(LOG_OUT_CALLBACK));
  if (!driver->userLog) return FailStart(driver);

  LOG* log = driver->netLog;
  // The console is added only for the start-up lines; the outputs are set back to logOutputs at
  // the end of the start.
  NETLOG_SetOutputs(log, logOutputs | LOG_OUT_CONSOLE);
  LOG_Write(log, LOG_PLAIN, "Net Driver: Starting up...");
  // Kept in an atomic so that NETDRV_SetServerLoopSleep can change it while the server thread
  // reads it.
  driver->serverLoopSleep.store(config->serverLoopSleep);

  // For example, 10 users give 4 * 10 + 154 = 194 ID entries.
  const int32_t idEntries = 4 * users + 154;
  driver->ids = BEID_Create(idEntries);
  if (!driver->ids) return FailStart(driver);
  LOG_Printf(log, LOG_PLAIN, "Net Driver: ID system initialized (%d entries).", idEntries);

  // For example, 10 users give 2 * 10 + 52 = 72 call slots.
  const int32_t callSlots = 2 * users + 52;
  driver->calls = CALL_Create(static_cast<int16_t>(callSlots), driver->ids);
  if (!driver->calls) return FailStart(driver);
  // A mask of 0 keeps the timed calls from running until the message loop sets NET_CALLBACK_CLASS.
  driver->callbackMask = 0;
  LOG_Printf(log, LOG_PLAIN, "Net Driver: Callbackhandler ready (%d calls reserved).", callSlots);

  driver->users = InitUserList(driver, users);
  if (!driver->users) return FailStart(driver);
  LOG_Printf(log, LOG_PLAIN, "Net Driver: User list for >> %d << user created.", users);

  driver->readQueue = MTX_QLIST_Create();
  driver->mutex = MUTX_Create(0);
  // Both are checked together; whichever of the two was created is freed by Teardown.
  if (!driver->readQueue || !driver->mutex) return FailStart(driver);
  LOG_Write(log, LOG_PLAIN, "Net Driver: Server read queue created.");

  driver->service = NET_Init(port, log);
  if (!driver->service) return FailStart(driver);
  // The flusher exists only in server mode with a positive gather time; otherwise it stays null
  // and each writer sends on its own.
  if (mode == NET_MODE_SERVER && config->writerGather > 0) {
    driver->flusher = NET_FlusherStart(driver, config->writerGather);
    if (!driver->flusher) return FailStart(driver);
  }
  LOG_Printf(log, LOG_PLAIN, "Net Driver: Network service initialised, using port: >> %d <<.", port);

  // Stored in the driver so that the parameter outlives this function while the server thread
  // reads it.
  driver->serverParam = NET_SERVERPARAM{driver, &driver->serverThread};
  if (Thread_Create(&driver->serverThread, &NETDRV_ServerThread, &driver->serverParam, 1) != 0) {
    // Cleared so that StopServerThread in FailStart skips the thread that never started.
    driver->serverThread.signals = nullptr;
    return FailStart(driver);
  }
  LOG_Write(log, LOG_PLAIN, "Net Driver: Server thread started.");

  if (mode == NET_MODE_SERVER) {
    // Only a server waits for the listening socket, and its timed checks are scheduled only after
    // it listens.
    if (!AwaitListening(driver)) {
      LOG_Printf(log, LOG_ERROR, "Net Driver: Cannot listen on port >> %d <<.", port);
      return FailStart(driver);
    }
    if (ScheduleServerChecks(driver) != 0) return FailStart(driver);
    LOG_Write(log, LOG_PLAIN, "Net Driver: Callbacks started.");
    LOG_Write(log, LOG_PLAIN, "Net Driver: Driver functions installed.");
  }

  driver->groups = BL_NEW NETGRP_HANDLER(groups);
  if (!driver->groups || !driver->groups->ready) return FailStart(driver);
  LOG_Printf(log, LOG_PLAIN, "Net Driver: Group handler for >> %d << groups initialized.", groups);
  LOG_Write(log, LOG_PLAIN, "Net Driver: READY!");

  if (mode == NET_MODE_SERVER) KRNL_UserLogAlive(driver);
  // Time stamps are switched on only after the start-up lines are written.
  NETLOG_UseTimeStamps(log);
  NETLOG_SetOutputs(log, logOutputs);
  return driver;
}

void NETDRV_Remove(NET_DRIVER* driver, int32_t extraWait) {
  if (!driver) return;
  LOG_Write(driver->netLog, LOG_INFO, "Net Driver: removing...");
  // Ask the server thread to end now, so that it is done by the time it is stopped below.
  BESIG_Post(driver->serverThread.signals, SIG_TERMINATE, 1);
  // Users are removed after TERMINATE is posted but before the wait for the server thread starts.
  NETUSR_RemoveAllUsers(driver);
  LOG_Write(driver->netLog, LOG_INFO, "Net Driver: deleting master thread.");
  if (!StopServerThread(driver, extraWait + kServerStopExtra)) {
    // The thread still uses the driver; leaving it allocated is the only safe choice.
    LOG_Write(driver->netLog, LOG_ERROR, "Net Driver: server thread did not stop, driver left in place.");
    return;
  }
  Teardown(driver);
  // Logged with no log, because Teardown has closed the net log and freed the driver.
  LOG_Write(nullptr, LOG_INFO, "Net Driver: REMOVED !");
}

void NETDRV_SetServerLoopSleep(NET_DRIVER* driver, int32_t milliseconds) { driver->serverLoopSleep.store(milliseconds); }

uint16_t NETDRV_ListenPort(NET_DRIVER* driver, uint32_t timeoutMs) {
  const uint32_t start = TIMING_Ticks();
  for (;;) {
    const uint16_t port = driver->listenPort.load();
    // Returns the port as soon as it is set, or 0 once the timeout has passed; a timeout of 0
    // gives a single look.
    if (port != 0 || TIMING_Ticks() - start >= timeoutMs) return port;
    TIMING_Sleep(1);
  }
}

int16_t NETDRV_SetDownloadFolder(NET_DRIVER* driver, const char* folder) {
  // A null name is refused, and so is a name too long to fit with its terminator: 255 characters
  // fit the 256-byte folder, 256 are refused and the folder is left unchanged.
  if (!folder || std::strlen(folder) >= sizeof driver->downloadFolder) return -1;
  std::strcpy(driver->downloadFolder, folder);
  return 0;
}

void NETDRV_RefuseRelay(NET_DRIVER* driver, bool refuse) { driver->relayRefused = refuse; }

uint32_t NETDRV_MaxPayload(const NET_DRIVER* driver) {
  // A configured 0 falls back to the default limit.
  return driver->config.maxPayload ? driver->config.maxPayload : NET_DEFAULT_MAX_PAYLOAD;
}
