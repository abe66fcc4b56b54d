// The pass loop of the connection threads and their transfer statistics.
#include "engine/net/src/nettransfer.h"

#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netflusher.h"
#include "engine/net/src/netthreads.h"
#include "engine/platform/plat_event.h"

uint32_t NETDRV_TransferLoop(NET_THREADPARAM* start, const NET_TRANSFER_ROLE& role) {
  NET_DRIVER* driver = start->driver;
  CONDATA* record = start->record;
  BESIG_Post(record->thread.signals, NET_SIG_RUNNING, 2);
  LOG_Write(driver->netLog, LOG_INFO, role.runningText);
  // The release store publishes the state for other threads that read it with acquire.
  bool transferring = start->startPaused == 0;
  record->transferring.store(transferring, std::memory_order_release);
  for (;;) {
    ++record->passes;
    const uint32_t bits = BESIG_Take(record->thread.signals, 2);
    // TERMINATE is checked first, so it ends the loop even when STOP or GO came in the same take.
    if (bits & SIG_TERMINATE) break;
    if (bits & (SIG_STOP | SIG_GO)) {
      // When STOP and GO arrive together, STOP wins and the thread pauses.
      transferring = !(bits & SIG_STOP);
      record->transferring.store(transferring, std::memory_order_release);
      // A writer that may send again has a flusher look at its queue.
      if (transferring && driver->flusher && record->kind == NET_CONDATA_WRITER) NET_FlusherNotify(driver->flusher);
    }
    const NET_STEP step = transferring ? role.step(driver, record) : NET_STEP_IDLE;
    // After a give-up no wait follows on this pass; the next pass finds transferring false, counts
    // as idle and waits.
    if (step == NET_STEP_GIVE_UP) transferring = false;
    // Waits at most NET_IDLE_WAIT_MS; a set wake event ends the wait earlier.
    if (step == NET_STEP_IDLE) PLAT_EventWait(record->wake, NET_IDLE_WAIT_MS);
    if (*role.pauseSwitch) TIMING_Sleep(static_cast<uint32_t>(*role.pause));
  }
  LOG_Write(driver->netLog, LOG_INFO, role.exitingText);
  return NETDRV_EndThread(&record->thread, &record->finished, 0);
}

// The activity bit is bit 0; it is ORed in, so other bits of `activity` stay.
void NETDRV_CountTransfer(CONDATA* record, uint32_t bytes, uint32_t envelopes) {
  record->bytes += bytes;
  record->envelopes += envelopes;
  record->lastTransfer.DT_Now();
  record->activity |= 1;
}
