// The writer thread: sends the envelopes of its connection's write queue, oldest first. Envelopes
// that fit one chunk together leave in one send; larger ones go out alone. With a gather time set,
// a writer that has emptied its queue lets that time pass before it looks again, so that the
// envelopes queued meanwhile leave together instead of one send and one wake-up each.
#include <algorithm>
#include <atomic>

#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netoutq.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/nettransfer.h"
#include "engine/platform/plat_event.h"

namespace {
constexpr uint32_t kBatchBytes = 8192;
constexpr uint32_t kFailuresPerLine = 1000;

// True when the envelope can join a batch of `room` free bytes: it has a payload (an empty one is
// refused by the single send) and its wire form fits.
bool Batchable(const NET_ENVELOPE* envelope, uint32_t room) {
  return envelope->payload && envelope->payloadLength > 0 && NET_HEADER_SIZE + envelope->payloadLength <= room;
}

// Sends `envelope` and then every following queued envelope that still fits the batch, in one
// send; the sent envelopes are freed. The result of the send.
int16_t SendBatch(NET_DRIVER* driver, CONDATA* record, NET_ENVELOPE* envelope, uint32_t room, uint32_t* bytes,
                  uint32_t* envelopes) {
  uint8_t batch[kBatchBytes];
  uint32_t used = 0;
  for (; envelope; envelope = NET_OutQueueTakeIf(record->writeQueue, &Batchable, room - used)) {
    used += NET_EncodeEnvelope(envelope, batch + used);
    *bytes += envelope->payloadLength;
    *envelopes += 1;
    NET_FreeEnvelope(envelope);
  }
  return NET_SendAll(record->connection->socket, batch, static_cast<int32_t>(used), driver->blockSize, driver->netLog);
}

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

// Sends what is queued, oldest first, and counts it when it went out; idle when the queue is empty.
NET_STEP SendQueued(NET_DRIVER* driver, CONDATA* record) {
  NET_ENVELOPE* envelope = TakeOrGoIdle(record);
  if (!envelope) return NET_STEP_IDLE;
  const uint32_t room = std::min<uint32_t>(kBatchBytes, static_cast<uint32_t>(std::max(driver->blockSize, 0)));
  uint32_t bytes = 0;
  uint32_t envelopes = 0;
  int16_t result;
  if (Batchable(envelope, room)) {
    result = SendBatch(driver, record, envelope, room, &bytes, &envelopes);
  } else {
    bytes = envelope->payloadLength;
    envelopes = 1;
    result = NET_SendEnvelope(record->connection, envelope, driver->blockSize, driver->netLog);
    NET_FreeEnvelope(envelope);
  }
  if (result != 0) {
    // A broken connection fails every send until it is removed: one line, then one per thousand.
    if (record->sendFailures++ % kFailuresPerLine == 0) {
      LOG_Printf(driver->netLog, LOG_WARNING, "Writer thread: error sending data ! (%lu times)",
                 static_cast<unsigned long>(record->sendFailures));
    }
    return NET_STEP_MOVED;
  }
  {
    MUTX_GUARD guard(record->mutex);
    NETDRV_CountTransfer(record, bytes, envelopes);
  }
  // The gathering ends early when the thread is told something (to stop, above all), so that
  // removing a connection never waits for it.
  const int32_t gather = driver->config.writerGather;
  if (gather > 0 && NET_OutQueueCount(record->writeQueue) == 0) PLAT_EventWait(record->wake, static_cast<uint32_t>(gather));
  return NET_STEP_MOVED;
}
}  // namespace

uint32_t NETDRV_WriterThread(void* parameter) {
  auto* start = static_cast<NET_THREADPARAM*>(parameter);
  const NET_DRIVER_CONFIG& config = start->driver->config;
  const NET_TRANSFER_ROLE role{"Writer thread: running.", "Writer thread: exiting...", &SendQueued,
                               &config.writerPauseSwitch, &config.writerPause};
  return NETDRV_TransferLoop(start, role);
}
