// The reader thread: takes envelopes off its connection into the kernel read queue.
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netframe.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netthreads.h"
#include "engine/platform/plat_event.h"

namespace {
// Stamps a complete envelope, queues it for the kernel and counts it.
void Deliver(NET_DRIVER* driver, CONDATA* record, NET_ENVELOPE* envelope) {
  {
    MUTX_GUARD guard(record->mutex);
    envelope->user = record->user;
    envelope->connection = record->connection;
    record->bytes += envelope->payloadLength;
    record->envelopes += 1;
    record->lastTransfer.DT_Now();
    record->activity |= 1;
  }
  if (MTX_QLIST_Put(driver->readQueue, envelope, envelope->payloadLength) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "Reader thread: cannot queue envelope, dropped.");
    NET_FreeEnvelope(envelope);
    return;
  }
  BESIG_Post(record->thread.signals, NET_SIG_RECEIVED, 2);
}

// Receives and handles one envelope; false when the connection is to be given up.
bool ReceiveOne(NET_DRIVER* driver, CONDATA* record) {
  NET_ENVELOPE* envelope =
      NET_ReceiveEnvelope(record->connection, driver->blockSize, NETDRV_MaxPayload(driver), driver->netLog);
  const NET_READER_VERDICT verdict = NET_JudgeEnvelope(envelope);
  if (verdict.action == NET_READER_QUEUE) {
    Deliver(driver, record, envelope);
    return true;
  }
  LOG_Write(driver->netLog, LOG_WARNING, verdict.text);
  NET_FreeEnvelope(envelope);
  if (verdict.action == NET_READER_SKIP) return true;
  LOG_Write(driver->netLog, LOG_INFO, "Reader thread: detected problems with client connection.");
  BESIG_Post(record->thread.signals, NET_SIG_FAILED, 2);
  return false;
}
}  // namespace

uint32_t NETDRV_ReaderThread(void* parameter) {
  auto* start = static_cast<NET_THREADPARAM*>(parameter);
  NET_DRIVER* driver = start->driver;
  CONDATA* record = start->record;
  BESIG_Post(record->thread.signals, NET_SIG_RUNNING, 2);
  LOG_Write(driver->netLog, LOG_INFO, "Reader thread: running.");
  bool transferring = start->startPaused == 0;
  for (;;) {
    ++record->passes;
    const uint32_t bits = BESIG_Take(record->thread.signals, 2);
    if (bits & SIG_TERMINATE) break;
    if (bits & SIG_STOP) {
      transferring = false;
    } else if (bits & SIG_GO) {
      transferring = true;
    }
    if (transferring) {
      transferring = ReceiveOne(driver, record);
    } else {
      PLAT_EventWait(record->wake, NET_IDLE_WAIT_MS);
    }
    if (driver->config.readerPauseSwitch) TIMING_Sleep(static_cast<uint32_t>(driver->config.readerPause));
  }
  LOG_Write(driver->netLog, LOG_INFO, "Reader thread: exiting...");
  return NETDRV_EndThread(&record->thread, &record->finished, 0);
}
