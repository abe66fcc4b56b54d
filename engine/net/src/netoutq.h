// NET_OUTQUEUE: the write queue of one connection, the envelopes its writer has still to send,
// oldest first. The envelopes are linked through themselves, so queueing allocates nothing. The
// queue counts the wire bytes it holds and refuses an envelope that would take it past its byte
// limit. An envelope with a coalescing key replaces the one with the same key still waiting: the
// older is freed and the newer joins at the tail, so that it keeps its place after everything
// sent before it (a figure's older positions are worthless once a newer one is queued).
// Thread-safe: the kernel puts, the writer takes.
#pragma once
#include <cstdint>

struct NET_ENVELOPE;
struct NET_OUTQUEUE;

// What NET_OutQueuePut did with an envelope.
enum NET_OUTQUEUE_PUT : int16_t {
  NET_OUTQUEUE_QUEUED = 0,  // queued (and an older envelope with its key freed)
  NET_OUTQUEUE_FULL = -1,   // refused: the queue would pass its byte limit; the envelope stays the caller's
};

// An empty queue that holds at most `byteLimit` wire bytes (0: no limit); null on no memory.
NET_OUTQUEUE* NET_OutQueueCreate(uint32_t byteLimit);
// Frees the queue and every envelope in it (null is ignored).
void NET_OutQueueFree(NET_OUTQUEUE* queue);
// Queues the envelope at the tail (see NET_OUTQUEUE_PUT); its wire size is header plus payload.
NET_OUTQUEUE_PUT NET_OutQueuePut(NET_OUTQUEUE* queue, NET_ENVELOPE* envelope);
// Takes the oldest envelope; null when the queue is empty.
NET_ENVELOPE* NET_OutQueueTake(NET_OUTQUEUE* queue);
// Takes the oldest envelope when `accept(envelope, context)` agrees; else null and it stays queued.
NET_ENVELOPE* NET_OutQueueTakeIf(NET_OUTQUEUE* queue, bool (*accept)(const NET_ENVELOPE*, uint32_t), uint32_t context);
// The number of envelopes and the wire bytes queued now.
uint32_t NET_OutQueueCount(NET_OUTQUEUE* queue);
uint64_t NET_OutQueueBytes(NET_OUTQUEUE* queue);
