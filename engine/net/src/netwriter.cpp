// The writer thread: sends the envelopes of its connection's write queue, oldest first. Envelopes
// that fit one batch leave in one send; larger ones go out alone. With a flusher, the flusher sends
// the queue and the writer only sends what the flusher hands over to it (see netflusher.h).
#include <atomic>

#include "engine/base/src/mem.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netbatch.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netflusher.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netoutq.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/nettransfer.h"

namespace {

// Takes the oldest envelope; with an empty queue the writer marks itself idle first, so that the
// next envelope queued wakes it (the exchange pairs with the one in NETDRV_QueueForWriter).
NET_ENVELOPE* TakeOrGoIdle(CONDATA* record) {
  record->idle.store(false, std::memory_order_relaxed);
  if (NET_ENVELOPE* envelope = NET_OutQueueTake(record->writeQueue)) return envelope;
  record->idle.exchange(true, std::memory_order_seq_cst);
  NET_ENVELOPE* envelope = NET_OutQueueTake(record->writeQueue);
  if (envelope) record->idle.store(false, std::memory_order_relaxed);
  return envelope;
}

// Sends `envelope` (with the queued ones that join its batch) and counts it when it went out.
void SendAndCount(NET_DRIVER* driver, CONDATA* record, NET_ENVELOPE* envelope) {
  const uint32_t room = NET_BatchRoom(driver->blockSize);
  NET_BATCH batch;
  int16_t result;
  if (NET_Batchable(envelope, room)) {
    NET_FillBatch(record->writeQueue, envelope, room, &batch);
    result = NET_SendAll(record->connection->socket, batch.bytes, static_cast<int32_t>(batch.used), driver->blockSize,
                         driver->netLog);
  } else {
    batch.payloadBytes = envelope->payloadLength;
    batch.envelopes = 1;
    result = NET_SendEnvelope(record->connection, envelope, driver->blockSize, driver->netLog);
    NET_FreeEnvelope(envelope);
  }
  if (result != 0) {
    NET_ReportSendFailure(driver->netLog, record);
    return;
  }
  MUTX_GUARD guard(record->mutex);
  NETDRV_CountTransfer(record, batch.payloadBytes, batch.envelopes);
}

// Without a flusher: sends what is queued, oldest first; idle when the queue is empty.
NET_STEP SendQueued(NET_DRIVER* driver, CONDATA* record) {
  NET_ENVELOPE* envelope = TakeOrGoIdle(record);
  if (!envelope) return NET_STEP_IDLE;
  SendAndCount(driver, record, envelope);
  return NET_STEP_MOVED;
}

// With a flusher: sends the rest of the batch it handed over, then the queue until it is empty,
// waiting on the socket as long as it takes, and hands the connection back.
NET_STEP SendHandedOver(NET_DRIVER* driver, CONDATA* record) {
  if (!record->handedOver.load(std::memory_order_acquire)) return NET_STEP_IDLE;
  if (record->pending) {
    if (NET_SendAll(record->connection->socket, record->pending, static_cast<int32_t>(record->pendingLength),
                    driver->blockSize, driver->netLog) != 0) {
      NET_ReportSendFailure(driver->netLog, record);
    }
    BL_DebugFreeMem(record->pending);
    record->pending = nullptr;
    record->pendingLength = 0;
  }
  while (NET_ENVELOPE* envelope = NET_OutQueueTake(record->writeQueue)) SendAndCount(driver, record, envelope);
  NET_FlusherHandBack(driver->flusher, record);
  return NET_STEP_MOVED;
}
}  // namespace

uint32_t NETDRV_WriterThread(void* parameter) {
  auto* start = static_cast<NET_THREADPARAM*>(parameter);
  const NET_DRIVER_CONFIG& config = start->driver->config;
  const NET_TRANSFER_ROLE role{"Writer thread: running.", "Writer thread: exiting...",
                               start->driver->flusher ? &SendHandedOver : &SendQueued, &config.writerPauseSwitch,
                               &config.writerPause};
  return NETDRV_TransferLoop(start, role);
}
