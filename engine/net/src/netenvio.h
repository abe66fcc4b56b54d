// Moving envelopes over a byte stream: sending one to a connection, and taking one off a stream
// (a connection, or any source that delivers whole blocks like NET_ReceiveAll).
#pragma once
#include <cstdint>

#include "engine/net/src/netmsg.h"

struct LOG;

// A byte stream to read envelopes from. receiveAll returns `length` when the whole block arrived,
// 0 when the stream ended (even part-way), or -1 on an error.
struct NET_BYTESOURCE {
  int32_t (*receiveAll)(void* context, void* buffer, int32_t length, int32_t chunk, LOG* log);
  void* context;
};

// Computes `crc` (unless `crcKept`) and `length` of the envelope and writes its wire form (header,
// then payload) to `out`, which has room for NET_HEADER_SIZE + payloadLength bytes; returns that size.
uint32_t NET_EncodeEnvelope(NET_ENVELOPE* envelope, uint8_t* out);
// Sends header and payload, computing `crc` (unless `crcKept`) and `length` first; a payload longer
// than the first chunk leaves corked (NET_SendHeld), pushed out by its last piece. -1 for a chunk
// size of 27 or less, an envelope without payload, or a failed send; else 0.
int16_t NET_SendEnvelope(NET_CONNECTION* connection, NET_ENVELOPE* envelope, int32_t chunk, LOG* log);
// Reads the next envelope off the connection; see NET_ReceiveEnvelopeFrom.
NET_ENVELOPE* NET_ReceiveEnvelope(NET_CONNECTION* connection, int32_t chunk, uint32_t maxPayload, LOG* log);
// Reads one envelope: the 28-byte header (chunk 28), then `length` payload bytes in pieces of
// `chunk`. The envelope's status tells the outcome (NET_RECVSTATUS); a header announcing more
// than `maxPayload` bytes reads nothing further and gets NET_RECV_NOMEMORY after a warning.
// Null only when the envelope itself cannot be allocated.
NET_ENVELOPE* NET_ReceiveEnvelopeFrom(NET_BYTESOURCE* source, int32_t chunk, uint32_t maxPayload, LOG* log);
