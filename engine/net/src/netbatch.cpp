// Sending a write queue in batches.
#include "engine/net/src/netbatch.h"

#include <algorithm>

#include "engine/common/src/base/log.h"
#include "engine/net/src/netconn.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netoutq.h"

namespace {
// Only one warning line is written per this many send failures.
constexpr uint32_t kFailuresPerLine = 1000;
}  // namespace

uint32_t NET_BatchRoom(int32_t blockSize) {
  // Room is the smaller of NET_BATCH_BYTES and the block size; a negative block size gives 0, so
  // nothing is batchable.
  return std::min<uint32_t>(NET_BATCH_BYTES, static_cast<uint32_t>(std::max(blockSize, 0)));
}

bool NET_Batchable(const NET_ENVELOPE* envelope, uint32_t room) {
  // Envelopes without payload, or whose header plus payload exceed the room, are not batched.
  return envelope->payload && envelope->payloadLength > 0 && NET_HEADER_SIZE + envelope->payloadLength <= room;
}

void NET_FillBatch(NET_OUTQUEUE* queue, NET_ENVELOPE* first, uint32_t room, NET_BATCH* batch) {
  // The caller's first envelope is encoded without a size check and must fit. Each later one is
  // taken only when it fits the room still left (room - used), and every encoded envelope is
  // freed.
  for (NET_ENVELOPE* envelope = first; envelope;
       envelope = NET_OutQueueTakeIf(queue, &NET_Batchable, room - batch->used)) {
    batch->used += NET_EncodeEnvelope(envelope, batch->bytes + batch->used);
    batch->payloadBytes += envelope->payloadLength;
    batch->envelopes += 1;
    NET_FreeEnvelope(envelope);
  }
}

void NET_ReportSendFailure(LOG* log, CONDATA* record) {
  // The post-increment logs on failures 1, 1001, 2001 and so on, showing the count after
  // increment. For example, sendFailures 0 prints "(1 times)" and 1000 prints "(1001 times)".
  if (record->sendFailures++ % kFailuresPerLine == 0) {
    LOG_Printf(log, LOG_WARNING, "Writer thread: error sending data ! (%lu times)",
               static_cast<unsigned long>(record->sendFailures));
  }
}
