// Sending envelopes and taking them off a byte stream.
#include "engine/net/src/netenvio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/common/src/base/log.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netpayload.h"

namespace {
constexpr int32_t kMinimumChunk = 28;

int32_t ReceiveFromConnection(void* context, void* buffer, int32_t length, int32_t chunk, LOG* log) {
  return NET_ReceiveAll(static_cast<NET_CONNECTION*>(context)->socket, buffer, length, chunk, log);
}

// Maps a block read result onto the status of a stream that did not deliver the block.
NET_RECVSTATUS FailedReadStatus(int32_t result) { return result == 0 ? NET_RECV_CLOSED : NET_RECV_SOCKETERROR; }

// Sets the header's checksum (unless it is kept) and length from the payload.
void Seal(NET_ENVELOPE* envelope) {
  if (!envelope->crcKept) envelope->header.crc = CRC32_Block(envelope->payload, envelope->payloadLength);
  envelope->header.length = envelope->payloadLength;
}
}  // namespace

uint32_t NET_EncodeEnvelope(NET_ENVELOPE* envelope, uint8_t* out) {
  Seal(envelope);
  NET_EncodeHeader(&envelope->header, out);
  std::memcpy(out + NET_HEADER_SIZE, envelope->payload, envelope->payloadLength);
  return NET_HEADER_SIZE + envelope->payloadLength;
}

int16_t NET_SendEnvelope(NET_CONNECTION* connection, NET_ENVELOPE* envelope, int32_t chunk, LOG* log) {
  if (chunk < kMinimumChunk || !envelope->payload || envelope->payloadLength == 0) return -1;
  Seal(envelope);
  // The first send carries the header and as much of the payload as fits one chunk (all of a small
  // message), so the receiver is woken once for both.
  uint8_t first[NET_HEADER_SIZE + 4096];
  const uint32_t room = std::min(static_cast<uint32_t>(chunk), static_cast<uint32_t>(sizeof first)) - NET_HEADER_SIZE;
  const uint32_t lead = std::min(envelope->payloadLength, room);
  NET_EncodeHeader(&envelope->header, first);
  std::memcpy(first + NET_HEADER_SIZE, envelope->payload, lead);
  if (lead == envelope->payloadLength) {
    return NET_SendAll(connection->socket, first, static_cast<int32_t>(NET_HEADER_SIZE + lead), chunk, log);
  }
  // A larger one leaves corked: the socket holds the pieces until the last one, so the receiver gets
  // full segments instead of being woken for every chunk.
  if (NET_SendHeld(connection->socket, first, static_cast<int32_t>(NET_HEADER_SIZE + lead), chunk, NET_HOLD_ALL, log) !=
      0) {
    return -1;
  }
  return NET_SendHeld(connection->socket, envelope->payload + lead,
                      static_cast<int32_t>(envelope->payloadLength - lead), chunk, NET_HOLD_ALL_BUT_END, log);
}

NET_ENVELOPE* NET_ReceiveEnvelope(NET_CONNECTION* connection, int32_t chunk, uint32_t maxPayload, LOG* log) {
  NET_BYTESOURCE source{&ReceiveFromConnection, connection};
  return NET_ReceiveEnvelopeFrom(&source, chunk, maxPayload, log);
}

NET_ENVELOPE* NET_ReceiveEnvelopeFrom(NET_BYTESOURCE* source, int32_t chunk, uint32_t maxPayload, LOG* log) {
  NET_ENVELOPE* envelope = NET_CreateEnvelope(nullptr, 0);
  if (!envelope) return nullptr;
  uint8_t header[NET_HEADER_SIZE];
  const int32_t got = source->receiveAll(source->context, header, NET_HEADER_SIZE, NET_HEADER_SIZE, log);
  if (got != static_cast<int32_t>(NET_HEADER_SIZE)) {
    envelope->status = got <= 0 ? FailedReadStatus(got) : NET_RECV_STRAY;
    return envelope;
  }
  NET_DecodeHeader(header, &envelope->header);
  if (envelope->header.magic != NET_MAGIC) {
    envelope->status = NET_RECV_FOREIGN;
    return envelope;
  }
  const uint32_t length = envelope->header.length;
  if (length > maxPayload || length > 0x7FFFFFFFu) {
    if (log) {
      char text[128];
      std::snprintf(text, sizeof text, "NET_ReceiveEnvelope: Payload of %lu bytes exceeds the limit of %lu bytes.",
                    static_cast<unsigned long>(length), static_cast<unsigned long>(maxPayload));
      LOG_Write(log, LOG_WARNING, text);
    }
    envelope->status = NET_RECV_NOMEMORY;
    return envelope;
  }
  if (length == 0) {
    // Nothing can be read for an empty payload; such a stream counts as closed.
    envelope->status = NET_RECV_CLOSED;
    return envelope;
  }
  envelope->payload = NET_GetPayload(length);
  if (!envelope->payload) {
    envelope->status = NET_RECV_NOMEMORY;
    return envelope;
  }
  envelope->payloadLength = length;
  const int32_t read = source->receiveAll(source->context, envelope->payload, static_cast<int32_t>(length), chunk, log);
  if (read <= 0) {
    envelope->status = FailedReadStatus(read);
  } else if (read != static_cast<int32_t>(length)) {
    envelope->status = NET_RECV_INCOMPLETE;
  } else if (CRC32_Block(envelope->payload, length) != envelope->header.crc) {
    envelope->status = NET_RECV_BADCRC;
  } else {
    envelope->status = NET_RECV_COMPLETE;
  }
  return envelope;
}
