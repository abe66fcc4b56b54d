// The write queue of one connection.
#include "engine/net/src/netoutq.h"

#include "engine/base/src/mem.h"
#include "engine/base/src/mutx.h"
#include "engine/common/src/list/mutx_guard.h"
#include "engine/net/src/netmsg.h"

// `head`/`tail` chain every queued envelope through queueNext/queuePrev. `keyed` chains only the
// envelopes whose key is not 0, through keyedNext/keyedPrev. Put and Unlink keep `count` and
// `bytes` in step with the main chain.
struct NET_OUTQUEUE {
  MUTX mutex;
  NET_ENVELOPE* head;    // oldest
  NET_ENVELOPE* tail;
  NET_ENVELOPE* keyed;   // the queued envelopes with a coalescing key, newest first
  uint32_t count;
  uint64_t bytes;        // wire bytes queued
  uint32_t byteLimit;    // 0: none
};

namespace {

// A 100-byte payload counts as 28 + 100 = 128 wire bytes.
uint64_t WireSize(const NET_ENVELOPE* envelope) { return NET_HEADER_SIZE + static_cast<uint64_t>(envelope->payloadLength); }

// New keyed envelopes go in front, which keeps the keyed list newest first.
void LinkKeyed(NET_OUTQUEUE* queue, NET_ENVELOPE* envelope) {
  envelope->keyedPrev = nullptr;
  envelope->keyedNext = queue->keyed;
  if (queue->keyed) queue->keyed->keyedPrev = envelope;
  queue->keyed = envelope;
}

// Unlinks the envelope from the queue (and from the keyed list when it has a key). The caller holds the mutex.
void Unlink(NET_OUTQUEUE* queue, NET_ENVELOPE* envelope) {
  if (envelope->queuePrev) {
    envelope->queuePrev->queueNext = envelope->queueNext;
  } else {
    queue->head = envelope->queueNext;
  }
  if (envelope->queueNext) {
    envelope->queueNext->queuePrev = envelope->queuePrev;
  } else {
    queue->tail = envelope->queuePrev;
  }
  // An envelope with key 0 was never linked into the keyed list, so its keyed links are left
  // alone.
  if (envelope->coalesceKey != 0) {
    if (envelope->keyedPrev) {
      envelope->keyedPrev->keyedNext = envelope->keyedNext;
    } else {
      queue->keyed = envelope->keyedNext;
    }
    if (envelope->keyedNext) envelope->keyedNext->keyedPrev = envelope->keyedPrev;
  }
  // The links are cleared so a taken envelope carries no pointers back into the queue.
  envelope->queueNext = envelope->queuePrev = envelope->keyedNext = envelope->keyedPrev = nullptr;
  queue->count -= 1;
  queue->bytes -= WireSize(envelope);
}

// The queued envelope with `key`, or null. The caller holds the mutex.
NET_ENVELOPE* FindKeyed(const NET_OUTQUEUE* queue, uint32_t key) {
  // The scan is linear. Put lets at most one envelope per key stay queued, so the first match is
  // the only one.
  for (NET_ENVELOPE* e = queue->keyed; e; e = e->keyedNext) {
    if (e->coalesceKey == key) return e;
  }
  return nullptr;
}

}  // namespace

NET_OUTQUEUE* NET_OutQueueCreate(uint32_t byteLimit) {
  auto* queue = static_cast<NET_OUTQUEUE*>(BL_GETMEM(sizeof(NET_OUTQUEUE)));
  if (!queue) return nullptr;
  if (MUTX_Init(&queue->mutex, 0) != 0) {
    BL_DebugFreeMem(queue);
    return nullptr;
  }
  queue->head = queue->tail = queue->keyed = nullptr;
  queue->count = 0;
  queue->bytes = 0;
  queue->byteLimit = byteLimit;
  return queue;
}

void NET_OutQueueFree(NET_OUTQUEUE* queue) {
  if (!queue) return;
  while (NET_ENVELOPE* envelope = NET_OutQueueTake(queue)) NET_FreeEnvelope(envelope);
  MUTX_Close(&queue->mutex, 0);
  BL_DebugFreeMem(queue);
}

NET_OUTQUEUE_PUT NET_OutQueuePut(NET_OUTQUEUE* queue, NET_ENVELOPE* envelope) {
  NET_ENVELOPE* replaced = nullptr;
  {
    MUTX_GUARD guard(&queue->mutex);
    // The older envelope with the same key is found before the limit check, so a replacement is
    // judged by the net change. For example, with limit 1000, 900 bytes queued including a keyed
    // 128, and a new keyed 200, after = 972 and the envelope is accepted; without a key it would
    // be 1100 and refused.
    if (envelope->coalesceKey != 0) replaced = FindKeyed(queue, envelope->coalesceKey);
    const uint64_t after = queue->bytes - (replaced ? WireSize(replaced) : 0) + WireSize(envelope);
    // The refusal comes before any change, so the queue is untouched and the envelope is still the
    // caller's.
    if (queue->byteLimit != 0 && after > queue->byteLimit) return NET_OUTQUEUE_FULL;
    if (replaced) Unlink(queue, replaced);
    envelope->queueNext = nullptr;
    envelope->queuePrev = queue->tail;
    if (queue->tail) {
      queue->tail->queueNext = envelope;
    } else {
      queue->head = envelope;
    }
    queue->tail = envelope;
    if (envelope->coalesceKey != 0) LinkKeyed(queue, envelope);
    queue->count += 1;
    queue->bytes += WireSize(envelope);
  }
  // The replaced envelope is freed after the guard has released the mutex. A null one is ignored.
  NET_FreeEnvelope(replaced);
  return NET_OUTQUEUE_QUEUED;
}

NET_ENVELOPE* NET_OutQueueTake(NET_OUTQUEUE* queue) {
  MUTX_GUARD guard(&queue->mutex);
  NET_ENVELOPE* envelope = queue->head;
  if (envelope) Unlink(queue, envelope);
  return envelope;
}

NET_ENVELOPE* NET_OutQueueTakeIf(NET_OUTQUEUE* queue, bool (*accept)(const NET_ENVELOPE*, uint32_t), uint32_t context) {
  MUTX_GUARD guard(&queue->mutex);
  NET_ENVELOPE* envelope = queue->head;
  // `accept` runs with the mutex held and sees only the oldest envelope. If that envelope is
  // refused, nothing behind it is considered.
  if (!envelope || !accept(envelope, context)) return nullptr;
  Unlink(queue, envelope);
  return envelope;
}

uint32_t NET_OutQueueCount(NET_OUTQUEUE* queue) {
  MUTX_GUARD guard(&queue->mutex);
  // The value is read under the lock, but it may change as soon as the lock is released.
  return queue->count;
}

uint64_t NET_OutQueueBytes(NET_OUTQUEUE* queue) {
  MUTX_GUARD guard(&queue->mutex);
  return queue->bytes;
}
