// Sending a write queue in batches: the envelopes at the head of a connection's queue that fit one
// buffer leave in one send, in their wire form. Shared by the writer threads and the flusher.
#pragma once
#include <cstdint>

struct CONDATA;
struct LOG;
struct NET_ENVELOPE;
struct NET_OUTQUEUE;

inline constexpr uint32_t NET_BATCH_BYTES = 8192;

// The wire bytes of a batch and what they carry.
struct NET_BATCH {
  uint8_t bytes[NET_BATCH_BYTES];
  uint32_t used = 0;          // wire bytes filled
  uint32_t payloadBytes = 0;  // payload bytes of the envelopes in it
  uint32_t envelopes = 0;
};

// The room of one batch when every send is cut into pieces of `blockSize` bytes.
uint32_t NET_BatchRoom(int32_t blockSize);
// True when the envelope can join a batch with `room` free bytes: it has a payload (an empty one
// is refused by the single send) and its wire form fits.
bool NET_Batchable(const NET_ENVELOPE* envelope, uint32_t room);
// Encodes `first` (batchable) and then every following queued envelope that still fits `room`
// into `batch`; the envelopes are freed.
void NET_FillBatch(NET_OUTQUEUE* queue, NET_ENVELOPE* first, uint32_t room, NET_BATCH* batch);
// Counts a failed send of the record's connection and logs the first and then every thousandth
// (a broken connection fails every send until it is removed).
void NET_ReportSendFailure(LOG* log, CONDATA* record);
