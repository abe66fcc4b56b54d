// Fuzz target: an arbitrary byte stream read envelope by envelope the way a connection's reader
// does, with the reader's recovery decision after each one. Every complete envelope must match its
// header, and the payload records a kernel reads from it must stay within the payload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/common/src/misc/crc.h"
#include "engine/net/src/netfilename.h"
#include "engine/net/src/netframe.h"
#include "engine/net/src/netplaymsg.h"
#include "engine/net/src/netrecords.h"
#include "tests/net/memory_stream.h"

namespace {
constexpr int32_t kChunk = 4096;
constexpr uint32_t kMaxPayload = 1u << 20;

// Reads what the kernel reads from a complete envelope; aborts on anything out of bounds.
void Inspect(const NET_ENVELOPE* envelope) {
  if (envelope->payloadLength != envelope->header.length || envelope->payloadLength > kMaxPayload) std::abort();
  if (CRC32_Block(envelope->payload, envelope->payloadLength) != envelope->header.crc) std::abort();
  NET_ADDRRECORD record;
  if (NET_ParseLogonRecord(envelope->payload, envelope->payloadLength, &record) == 0) {
    if (std::strlen(record.name) >= NET_NAME_SIZE || std::strlen(record.tag) >= NET_TAG_SIZE) std::abort();
  }
  NET_FILEVIEW file;
  if (NET_ParseFileRecord(envelope->payload, envelope->payloadLength, &file) == 0) {
    const uint8_t* end = envelope->payload + envelope->payloadLength;
    if (file.data < envelope->payload || file.data + file.dataLength > end) std::abort();
    NET_IsBareFileName(file.name);
  }
  uint32_t bodyLength = 0;
  const uint8_t* body = NETPLAYMSG_Parse(envelope->payload, envelope->payloadLength, &bodyLength);
  if (body && body + bodyLength != envelope->payload + envelope->payloadLength) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStream stream(std::vector<uint8_t>(data, data + size));
  NET_BYTESOURCE source = stream.Source();
  // Every read takes at least one 28-byte header off the stream, so the loop ends.
  for (;;) {
    const size_t before = stream.Position();
    NET_ENVELOPE* envelope = NET_ReceiveEnvelopeFrom(&source, kChunk, kMaxPayload, nullptr);
    const NET_READER_VERDICT verdict = NET_JudgeEnvelope(envelope);
    if (verdict.action == NET_READER_QUEUE) Inspect(envelope);
    if (verdict.action != NET_READER_QUEUE && envelope && envelope->status == NET_RECV_COMPLETE) std::abort();
    NET_FreeEnvelope(envelope);
    if (verdict.action == NET_READER_STOP) break;
    if (stream.Position() < before + NET_HEADER_SIZE) std::abort();
  }
  return 0;
}
