// The writer thread: sends the envelopes of its connection's write queue, oldest first.
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netthreads.h"
#include "engine/platform/plat_event.h"

namespace {
void SendOne(NET_DRIVER* driver, CONDATA* record, NET_ENVELOPE* envelope) {
  const uint32_t length = envelope->payloadLength;
  const int16_t result = NET_SendEnvelope(record->connection, envelope, driver->blockSize, driver->netLog);
  NET_FreeEnvelope(envelope);
  if (result != 0) {
    LOG_Write(driver->netLog, LOG_WARNING, "Writer thread: error sending data !");
    return;
  }
  MUTX_GUARD guard(record->mutex);
  record->bytes += length;
  record->envelopes += 1;
  record->lastTransfer.DT_Now();
  record->activity |= 1;
}
}  // namespace

uint32_t NETDRV_WriterThread(void* parameter) {
  auto* start = static_cast<NET_THREADPARAM*>(parameter);
  NET_DRIVER* driver = start->driver;
  CONDATA* record = start->record;
  BESIG_Post(record->thread.signals, NET_SIG_RUNNING, 2);
  LOG_Write(driver->netLog, LOG_INFO, "Writer thread: running.");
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
    auto* envelope = transferring ? static_cast<NET_ENVELOPE*>(MTX_QLIST_Get(record->writeQueue, nullptr)) : nullptr;
    if (envelope) {
      SendOne(driver, record, envelope);
    } else {
      PLAT_EventWait(record->wake, NET_IDLE_WAIT_MS);
    }
    if (driver->config.writerPauseSwitch) TIMING_Sleep(static_cast<uint32_t>(driver->config.writerPause));
  }
  LOG_Write(driver->netLog, LOG_INFO, "Writer thread: exiting...");
  return NETDRV_EndThread(&record->thread, &record->finished, 0);
}

