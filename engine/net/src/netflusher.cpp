// The flusher: one thread sending the write queues of all a server's connections.
#include "engine/net/src/netflusher.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/common/src/os/timing.h"
#include "engine/net/src/netbatch.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netoutq.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/nettransfer.h"
#include "engine/platform/plat_event.h"
#include "engine/platform/plat_socket.h"

struct NET_FLUSHER {
  NET_DRIVER* driver = nullptr;
  uint32_t gatherMs = 0;
  MUTX* mutex = nullptr;             // guards `writers`; held for a whole pass
  std::vector<CONDATA*> writers;
  PLAT_Event* wake = nullptr;        // a put to an idle flusher's connections
  PLAT_Event* stopWake = nullptr;    // cuts the gather wait short when stopping
  std::atomic<bool> armed{false};    // the flusher looks again before it waits: the next notify signals
  std::atomic<bool> stopping{false};
  THREAD thread;
  std::atomic<int32_t> finished{0};
};

namespace {

// Hands the connection to its writer with the unsent `rest` of a batch (may be empty).
void HandOver(CONDATA* record, const uint8_t* rest, uint32_t length) {
  record->pending = length > 0 ? static_cast<uint8_t*>(BL_GETMEM(length)) : nullptr;
  if (record->pending) std::memcpy(record->pending, rest, length);
  record->pendingLength = record->pending ? length : 0;
  record->handedOver.store(true, std::memory_order_release);
  PLAT_EventSignal(record->wake);
}

// Sends the record's queue in batches without waiting; true when anything was sent.
bool FlushOne(NET_DRIVER* driver, CONDATA* record) {
  const uint32_t room = NET_BatchRoom(driver->blockSize);
  bool sent = false;
  NET_BATCH batch;
  for (;;) {
    NET_ENVELOPE* first = NET_OutQueueTakeIf(record->writeQueue, &NET_Batchable, room);
    if (!first) {
      // An envelope too large for a batch is sent by the writer, in its pieces.
      if (NET_OutQueueCount(record->writeQueue) > 0) HandOver(record, nullptr, 0);
      return sent;
    }
    batch.used = batch.payloadBytes = batch.envelopes = 0;
    NET_FillBatch(record->writeQueue, first, room, &batch);
    const int32_t moved = PLAT_SocketSendNoWait(record->connection->socket, batch.bytes, static_cast<int32_t>(batch.used));
    if (moved < 0) {
      NET_ReportSendFailure(driver->netLog, record);
      return sent;
    }
    sent = true;
    {
      MUTX_GUARD guard(record->mutex);
      NETDRV_CountTransfer(record, batch.payloadBytes, batch.envelopes);
    }
    if (static_cast<uint32_t>(moved) < batch.used) {
      HandOver(record, batch.bytes + moved, batch.used - static_cast<uint32_t>(moved));
      return sent;
    }
  }
}

// One look at every registered connection that transfers and is not with its writer.
bool Pass(NET_FLUSHER* flusher) {
  MUTX_GUARD guard(flusher->mutex);
  bool sent = false;
  for (CONDATA* record : flusher->writers) {
    if (!record->transferring.load(std::memory_order_acquire)) continue;
    if (record->handedOver.load(std::memory_order_acquire)) continue;
    sent = FlushOne(flusher->driver, record) || sent;
  }
  return sent;
}

uint32_t FlusherThread(void* parameter) {
  auto* flusher = static_cast<NET_FLUSHER*>(parameter);
  while (!flusher->stopping.load(std::memory_order_acquire)) {
    // Armed before the pass looks at the queues: a put the pass misses finds the mark and signals.
    flusher->armed.store(true, std::memory_order_seq_cst);
    const uint32_t start = TIMING_Ticks();
    if (Pass(flusher)) {
      // What is queued during the gather time leaves in the next pass, together.
      const uint32_t spent = TIMING_Ticks() - start;
      if (spent < flusher->gatherMs) PLAT_EventWait(flusher->stopWake, flusher->gatherMs - spent);
    } else {
      PLAT_EventWait(flusher->wake, NET_IDLE_WAIT_MS);
    }
  }
  return NETDRV_EndThread(&flusher->thread, &flusher->finished, 0);
}

void Free(NET_FLUSHER* flusher) {
  if (flusher->wake) PLAT_EventDestroy(flusher->wake);
  if (flusher->stopWake) PLAT_EventDestroy(flusher->stopWake);
  if (flusher->mutex) MUTX_Destroy(flusher->mutex);
  delete flusher;
}

}  // namespace

NET_FLUSHER* NET_FlusherStart(NET_DRIVER* driver, int32_t gatherMs) {
  auto* flusher = BL_NEW NET_FLUSHER;
  if (!flusher) return nullptr;
  flusher->driver = driver;
  flusher->gatherMs = static_cast<uint32_t>(std::max(gatherMs, 1));
  flusher->mutex = MUTX_Create(0);
  flusher->wake = PLAT_EventCreate();
  flusher->stopWake = PLAT_EventCreate();
  if (!flusher->mutex || !flusher->wake || !flusher->stopWake ||
      Thread_Create(&flusher->thread, &FlusherThread, flusher, 1) != 0) {
    LOG_Write(driver->netLog, LOG_ERROR, "Net Driver: cannot start the flusher thread.");
    Free(flusher);
    return nullptr;
  }
  return flusher;
}

void NET_FlusherStop(NET_FLUSHER* flusher) {
  if (!flusher) return;
  flusher->stopping.store(true, std::memory_order_release);
  PLAT_EventSignal(flusher->wake);
  PLAT_EventSignal(flusher->stopWake);
  const auto wait = static_cast<uint32_t>(flusher->driver->config.threadStopWait);
  if (THREAD_Stop(&flusher->thread, wait) != 0 || !NETDRV_WaitFinished(&flusher->finished, wait)) {
    LOG_Write(flusher->driver->netLog, LOG_ERROR, "Net Driver: the flusher thread did not stop in time; it is left.");
    return;
  }
  THREAD_Free(&flusher->thread);
  Free(flusher);
}

void NET_FlusherAdd(NET_FLUSHER* flusher, CONDATA* writer) {
  MUTX_GUARD guard(flusher->mutex);
  flusher->writers.push_back(writer);
}

void NET_FlusherRemove(NET_FLUSHER* flusher, CONDATA* writer) {
  MUTX_GUARD guard(flusher->mutex);
  flusher->writers.erase(std::remove(flusher->writers.begin(), flusher->writers.end(), writer), flusher->writers.end());
}

void NET_FlusherNotify(NET_FLUSHER* flusher) {
  // Only the first notify after the flusher armed itself pays for the signal.
  if (flusher->armed.load(std::memory_order_acquire) && flusher->armed.exchange(false, std::memory_order_acq_rel)) {
    PLAT_EventSignal(flusher->wake);
  }
}

void NET_FlusherHandBack(NET_FLUSHER* flusher, CONDATA* writer) {
  writer->handedOver.store(false, std::memory_order_release);
  NET_FlusherNotify(flusher);
}
