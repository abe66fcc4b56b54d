// The driver's server thread: watches the connections for failed readers and, in server mode,
// accepts new connections.
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/krnl_user.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/netusr.h"

namespace {
// Turns a failed reader of a logged-on user (or of the client's own connection) into a removal.
void WatchConnections(NET_DRIVER* driver) {
  NETUSR* list = driver->users;
  MUTX_GUARD listGuard(list->mutex);
  int16_t cursor;
  for (NET_USER* user = NETUSR_First(list, &cursor); user; user = NETUSR_Next(list, &cursor)) {
    MUTX_GUARD userGuard(user->mutex);
    if (!(user->flags & (NET_USR_LOGGEDON | NET_USR_OUTGOING))) continue;
    // Only the failure report: the reader's other flags (above all its end notice, which a removal
    // waits for) stay for the controller.
    if (!BESIG_TakeBits(user->reader->thread.signals, 1, NET_SIG_FAILED)) continue;
    LOG_Write(driver->netLog, LOG_INFO, "Server Thread: lost connection from reader reported.");
    NETDRV_PostToThread(user->writer, SIG_STOP);
    if (KRNL_SendUsrRemoveMessage(driver, user) != 0) {
      LOG_Write(driver->netLog, LOG_ERROR, "Server Thread: Cannot send usr remove msg.");
    }
  }
}
}  // namespace

namespace {
// The most connections one pass takes in, so that the thread still watches the others.
constexpr int kAcceptsPerPass = 64;

// Queues an accepted connection as a NEWUSER message; closes it when that fails.
void QueueNewConnection(NET_DRIVER* driver, NET_CONNECTION* connection) {
  NET_ENVELOPE* envelope = NET_CreateLocalEnvelope(NET_MSGTYPE_NEWUSER, nullptr, connection);
  if (!envelope || MTX_QLIST_Put(driver->readQueue, envelope, 0) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "NETDRV_ServerLookForNewConnection: cannot create msg.");
    NET_FreeEnvelope(envelope);
    NET_Close(connection);
    return;
  }
  LOG_Write(driver->netLog, LOG_INFO, "Server thread: got new network connection.");
}
}  // namespace

void NETDRV_ServerLookForNewConnection(NET_DRIVER* driver, int32_t timeoutMs) {
  NET_CONNECTION* connection = NET_Accept(driver->listener, timeoutMs, driver->netLog);
  // After the first, every connection already waiting is taken without waiting again.
  for (int taken = 0; connection && taken < kAcceptsPerPass; ++taken) {
    QueueNewConnection(driver, connection);
    connection = taken + 1 < kAcceptsPerPass ? NET_Accept(driver->listener, 0, driver->netLog) : nullptr;
  }
}

uint32_t NETDRV_ServerThread(void* parameter) {
  auto* start = static_cast<NET_SERVERPARAM*>(parameter);
  NET_DRIVER* driver = start->driver;
  THREAD* thread = start->thread;
  const bool server = driver->mode == NET_MODE_SERVER;
  if (server) {
    driver->listener = NET_Listen(driver->port, driver->netLog, driver->config.listenAddress);
    if (!driver->listener) {
      LOG_Write(driver->netLog, LOG_ERROR, "Server thread: Cannot start read connection for incoming.");
      return NETDRV_EndThread(thread, &driver->serverFinished, static_cast<uint32_t>(-1));
    }
    driver->listenPort.store(NET_LocalPort(driver->listener));
  }
  BESIG_Post(thread->signals, NET_SIG_RUNNING, 2);
  LOG_Write(driver->netLog, LOG_INFO, "Server thread: running.");
  for (;;) {
    WatchConnections(driver);
    TIMING_Sleep(static_cast<uint32_t>(driver->serverLoopSleep.load()));
    if (server) NETDRV_ServerLookForNewConnection(driver, driver->config.acceptPollTimeout);
    if (THREAD_StopRequested(thread)) break;
    if (driver->config.serverPauseSwitch) TIMING_Sleep(static_cast<uint32_t>(driver->config.serverPause));
  }
  LOG_Write(driver->netLog, LOG_INFO, "Server thread: got terminate signal.");
  if (server) {
    NET_Close(driver->listener);
    driver->listener = nullptr;
  }
  LOG_Write(driver->netLog, LOG_INFO, "Server thread: exiting...");
  return NETDRV_EndThread(thread, &driver->serverFinished, 0);
}
