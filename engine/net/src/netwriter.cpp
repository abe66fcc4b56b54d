// The writer thread: sends the envelopes of its connection's write queue, oldest first. Envelopes
// that fit one chunk together leave in one send; larger ones go out alone.
#include <algorithm>

#include "engine/common/src/base/log.h"
#include "engine/common/src/list/mtx_qlist.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netdrv.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netthreads.h"
#include "engine/net/src/nettransfer.h"

namespace {
constexpr uint32_t kBatchBytes = 8192;

// True when the envelope can join a batch of `room` free bytes: it has a payload (an empty one is
// refused by the single send) and its wire form fits.
bool Batchable(const NET_ENVELOPE* envelope, uint32_t room) {
  return envelope->payload && envelope->payloadLength > 0 && NET_HEADER_SIZE + envelope->payloadLength <= room;
}

// Takes the oldest queued envelope when it can join the batch; else leaves it queued.
NET_ENVELOPE* TakeIfItFits(MTX_QLIST* queue, uint32_t room) {
  MUTX_GUARD guard(queue->mutex);
  if (!queue->head || !Batchable(static_cast<const NET_ENVELOPE*>(queue->head->data), room)) return nullptr;
  return static_cast<NET_ENVELOPE*>(MTX_QLIST_Get(queue, nullptr));
}

// Sends `envelope` and then every following queued envelope that still fits the batch, in one
// send; the sent envelopes are freed. The result of the send.
int16_t SendBatch(NET_DRIVER* driver, CONDATA* record, NET_ENVELOPE* envelope, uint32_t room, uint32_t* bytes,
                  uint32_t* envelopes) {
  uint8_t batch[kBatchBytes];
  uint32_t used = 0;
  for (; envelope; envelope = TakeIfItFits(record->writeQueue, room - used)) {
    used += NET_EncodeEnvelope(envelope, batch + used);
    *bytes += envelope->payloadLength;
    *envelopes += 1;
    NET_FreeEnvelope(envelope);
  }
  return NET_SendAll(record->connection->socket, batch, static_cast<int32_t>(used), driver->blockSize, driver->netLog);
}

// Sends what is queued, oldest first, and counts it when it went out; idle when the queue is empty.
NET_STEP SendQueued(NET_DRIVER* driver, CONDATA* record) {
  auto* envelope = static_cast<NET_ENVELOPE*>(MTX_QLIST_Get(record->writeQueue, nullptr));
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
    LOG_Write(driver->netLog, LOG_WARNING, "Writer thread: error sending data !");
    return NET_STEP_MOVED;
  }
  MUTX_GUARD guard(record->mutex);
  NETDRV_CountTransfer(record, bytes, envelopes);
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
