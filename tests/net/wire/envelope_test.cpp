// Envelopes on the wire: header layout and checksum, reading off a stream, and the reader's
// recovery decisions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netframe.h"
#include "engine/net/src/netmsg.h"
#include "tests/common/log/log_capture.h"
#include "tests/net/loopback_pair.h"
#include "tests/net/memory_stream.h"

namespace {

// Chunk size passed to every send and receive here unless a case sets its own; the cases below are
// placed around it.
constexpr int32_t kChunk = 4096;

// Copies the characters only, with no terminating zero, so "hello" gives five payload bytes.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Builds a fresh byte source on each call, but the stream keeps its position, so successive calls
// read successive envelopes from one stream.
NET_ENVELOPE* ReadOne(MemoryStream& stream, uint32_t maxPayload = NET_DEFAULT_MAX_PAYLOAD, LOG* log = nullptr) {
  NET_BYTESOURCE source = stream.Source();
  return NET_ReceiveEnvelopeFrom(&source, kChunk, maxPayload, log);
}

using EnvelopeOverLoopback = LoopbackPairTest;

TEST_F(EnvelopeOverLoopback, SentHeaderIsLittleEndianWithPayloadCrc) {
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(3));
  std::memcpy(payload, "abc", 3);
  // The envelope takes over the block from BL_GETMEM, and NET_FreeEnvelope gives it back, so the
  // test never frees payload itself.
  NET_ENVELOPE* envelope = NET_CreateEnvelope(payload, 3);
  envelope->header.type = NET_MSGTYPE_CUSTOMDATA;
  envelope->header.sender = 7;
  envelope->header.receiver = USR_SERVER;
  ASSERT_EQ(NET_SendEnvelope(sender_, envelope, kChunk, nullptr), 0);
  NET_FreeEnvelope(envelope);

  // 31 bytes is the 28-byte header plus the three payload bytes, so the read takes exactly one
  // envelope.
  uint8_t wire[31];
  ASSERT_EQ(NET_ReceiveAll(receiver_->socket, wire, sizeof wire, kChunk, nullptr), 31);
  // The expected header is compared as a whole, so a moved, resized or reordered field fails the
  // test.
  const uint8_t expectedHeader[28] = {0xEF, 0xFB, 0xBA, 0xDA, 7, 0, 0, 0, 0xCC, 0xFF, 0xFF, 0xEF, 2, 0,
                                      0,    0,    0,    0,    0, 0, 3, 0, 0, 0, 0xD0, 0x98, 0x65, 0xCA};
  EXPECT_EQ(std::vector<uint8_t>(wire, wire + 28), std::vector<uint8_t>(expectedHeader, expectedHeader + 28));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(wire) + 28, 3), "abc");
}

TEST_F(EnvelopeOverLoopback, SentBytesEqualTheEncodedFormAroundTheChunkSize) {
  // The first send carries the header with the start of the payload; whatever the split, the
  // stream must hold exactly header and payload, envelope after envelope.
  const struct {
    // With kChunk 4096 and a 28-byte header, 4068 payload bytes fill the first send exactly, 4067
    // leaves one byte free and 4069 spills one byte into a second send. Chunk 28 holds only the
    // header and chunk 29 adds one payload byte.
    uint32_t size;
    int32_t chunk;
  } cases[] = {{1, 28}, {4067, kChunk}, {4068, kChunk}, {4069, kChunk}, {10000, kChunk}, {70000, kChunk},
               {5000, 8192}, {20000, 8192}, {100, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes in chunks of " << c.chunk);
    auto* payload = static_cast<uint8_t*>(BL_GETMEM(c.size));
    // Adding i / 256 shifts each run of 256 bytes, so the pattern does not repeat every 256 bytes
    // and a misplaced or repeated piece changes the stream.
    for (uint32_t i = 0; i < c.size; ++i) payload[i] = static_cast<uint8_t>(i * 13 + i / 256);
    NET_ENVELOPE* envelope = NET_CreateEnvelope(payload, c.size);
    envelope->header.type = NET_MSGTYPE_FILE;
    envelope->header.sender = 9;
    envelope->header.receiver = 4;
    std::vector<uint8_t> expected(NET_HEADER_SIZE + c.size);
    // The encoder's output is the reference: what arrives on the socket must match it byte for
    // byte, whatever the chunk split.
    NET_EncodeEnvelope(envelope, expected.data());
    std::vector<uint8_t> wire(expected.size());
    int32_t received = 0;
    // Reads concurrently, so the sender is not left waiting on a full socket buffer for the larger
    // payloads such as 70000 bytes.
    std::thread reader([&] {
      received = NET_ReceiveAll(receiver_->socket, wire.data(), static_cast<int32_t>(wire.size()), kChunk, nullptr);
    });
    EXPECT_EQ(NET_SendEnvelope(sender_, envelope, c.chunk, nullptr), 0);
    // Joined before received and wire are read, since the thread writes both.
    reader.join();
    NET_FreeEnvelope(envelope);
    ASSERT_EQ(received, static_cast<int32_t>(expected.size()));
    EXPECT_TRUE(wire == expected);
    // Bytes 24 to 27 of the header carry the CRC32 of the payload, and this is checked
    // independently of the encoder.
    EXPECT_EQ(NET_GetU32(wire.data() + 24), CRC32_Block(wire.data() + NET_HEADER_SIZE, c.size));
  }
}

TEST_F(EnvelopeOverLoopback, ALargeEnvelopeLeavesWholeWhenItsSendReturns) {
  // Its pieces are held in the socket until the last one; nothing may stay held after the send
  // (the system would flush held bytes only after 200 ms or more, beyond each wait here).
  for (const uint32_t size : {4069u, 20000u, 65536u}) {
    SCOPED_TRACE(size);
    auto* payload = static_cast<uint8_t*>(BL_GETMEM(size));
    std::memset(payload, 0x5A, size);
    NET_ENVELOPE* envelope = NET_CreateEnvelope(payload, size);
    envelope->header.type = NET_MSGTYPE_CUSTOMDATA;
    ASSERT_EQ(NET_SendEnvelope(sender_, envelope, kChunk, nullptr), 0);
    NET_FreeEnvelope(envelope);
    std::vector<uint8_t> wire(NET_HEADER_SIZE + size);
    size_t got = 0;
    // Each wait allows at most 100 ms, so bytes that the system holds back longer end the loop and
    // show up as a short count.
    while (got < wire.size() && PLAT_SocketWait(receiver_->socket, PLAT_WAIT_READ, 100) == 1) {
      const auto room = static_cast<int32_t>(wire.size() - got);
      const int32_t piece = NET_ReceiveSome(receiver_->socket, wire.data() + got, room, nullptr);
      // Zero or a negative result means closed or failed; either one stops the loop rather than
      // spinning.
      if (piece <= 0) break;
      got += static_cast<size_t>(piece);
    }
    EXPECT_EQ(got, wire.size()) << "part of the envelope stayed held";
    // Bytes 20 to 23 of the header carry the payload length.
    EXPECT_EQ(NET_GetU32(wire.data() + 20), size);
  }
}

// The connection is zeroed and never opened. The test expects -1 for an empty payload and for a
// chunk of 27, one byte short of the header.
TEST(EnvelopeWire, SendRefusesSmallChunksAndEmptyPayloads) {
  NET_CONNECTION unused{};
  NET_ENVELOPE* empty = NET_CreateEnvelope(nullptr, 0);
  EXPECT_EQ(NET_SendEnvelope(&unused, empty, kChunk, nullptr), -1);
  NET_FreeEnvelope(empty);
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(2));
  NET_ENVELOPE* small = NET_CreateEnvelope(payload, 2);
  EXPECT_EQ(NET_SendEnvelope(&unused, small, 27, nullptr), -1);
  NET_FreeEnvelope(small);
}

// Pins CRC32_Block to a fixed result for nine ASCII digits and to 0 for no input, so any change to
// the checksum routine shows here.
TEST(EnvelopeWire, ChecksumOfDigitsAndOfEmptyPayload) {
  EXPECT_EQ(CRC32_Block("123456789", 9), 0x2DFD2D88u);
  EXPECT_EQ(CRC32_Block("", 0), 0u);
}

TEST(EnvelopeRead, StatusOfEachKindOfStream) {
  const std::vector<uint8_t> valid = WireEnvelope(NET_MSGTYPE_CUSTOMDATA, 1, 2, Bytes("hello"));
  // Written into the header in place of the computed checksum by the "wrong checksum" case.
  const uint32_t wrongCrc = 0x12345678;
  std::vector<uint8_t> truncated = valid;
  // Drops the last two payload bytes: the header still announces 5, but only "hel" follows before
  // the stream ends.
  truncated.resize(valid.size() - 2);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    // When set, the stream reports an error once its bytes run out instead of a plain end; with no
    // bytes this gives NET_RECV_SOCKETERROR rather than NET_RECV_CLOSED.
    bool failAtEnd;
    int16_t status;
  } cases[] = {
      {"complete", valid, false, NET_RECV_COMPLETE},
      {"empty stream", {}, false, NET_RECV_CLOSED},
      {"header cut short", std::vector<uint8_t>(valid.begin(), valid.begin() + 10), false, NET_RECV_CLOSED},
      {"socket error", {}, true, NET_RECV_SOCKETERROR},
      {"foreign magic", WireEnvelope(2, 1, 2, Bytes("x"), nullptr, 0x11223344), false, NET_RECV_FOREIGN},
      {"payload cut short", truncated, false, NET_RECV_CLOSED},
      {"wrong checksum", WireEnvelope(2, 1, 2, Bytes("hello"), &wrongCrc), false, NET_RECV_BADCRC},
      {"empty payload", WireEnvelope(2, 1, 2, {}), false, NET_RECV_CLOSED},
  };
  for (const auto& c : cases) {
    MemoryStream stream(c.bytes, c.failAtEnd);
    NET_ENVELOPE* envelope = ReadOne(stream);
    // The reader returns an envelope carrying a status even on failure, never null, for every case
    // here.
    ASSERT_NE(envelope, nullptr) << c.name;
    EXPECT_EQ(envelope->status, c.status) << c.name;
    NET_FreeEnvelope(envelope);
  }
}

TEST(EnvelopeRead, CompleteEnvelopeCarriesHeaderAndPayload) {
  MemoryStream stream(WireEnvelope(NET_MSGTYPE_FILE, 5, USR_ALL, Bytes("data")));
  NET_ENVELOPE* envelope = ReadOne(stream);
  ASSERT_EQ(envelope->status, NET_RECV_COMPLETE);
  EXPECT_EQ(envelope->header.type, NET_MSGTYPE_FILE);
  EXPECT_EQ(envelope->header.sender, 5u);
  EXPECT_EQ(envelope->header.receiver, USR_ALL);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(envelope->payload), envelope->payloadLength), "data");
  NET_FreeEnvelope(envelope);
}

// 28 bytes of 0x55 form one header-sized block that is not an envelope, followed by a valid
// envelope.
TEST(EnvelopeRead, ForeignHeaderSkipsExactlyItsTwentyEightBytes) {
  std::vector<uint8_t> bytes(28, 0x55);
  const std::vector<uint8_t> valid = WireEnvelope(2, 3, 4, Bytes("after"));
  bytes.insert(bytes.end(), valid.begin(), valid.end());
  MemoryStream stream(bytes);
  NET_ENVELOPE* first = ReadOne(stream);
  EXPECT_EQ(first->status, NET_RECV_FOREIGN);
  // Exactly one header is consumed, neither a single byte nor the rest of the stream, so the next
  // read starts at the valid envelope.
  EXPECT_EQ(stream.Position(), 28u);
  NET_ENVELOPE* second = ReadOne(stream);
  EXPECT_EQ(second->status, NET_RECV_COMPLETE);
  NET_FreeEnvelope(first);
  NET_FreeEnvelope(second);
}

TEST(EnvelopeRead, AnnouncedPayloadAboveTheLimitIsRefusedWithoutReadingIt) {
  LogCapture capture;
  MemoryStream stream(WireEnvelope(2, 1, 2, std::vector<uint8_t>(2000, 1)));
  NET_ENVELOPE* envelope = ReadOne(stream, 1024, capture.log());
  EXPECT_EQ(envelope->status, NET_RECV_NOMEMORY);
  EXPECT_EQ(envelope->payload, nullptr);
  // Only the header was read: the 2000 announced bytes are left in the stream, and no block was
  // allocated for them.
  EXPECT_EQ(stream.Position(), 28u);
  ASSERT_EQ(LogCapture::Lines().size(), 1u);
  EXPECT_EQ(LogCapture::Lines()[0], "NET_ReceiveEnvelope: Payload of 2000 bytes exceeds the limit of 1024 bytes.");
  NET_FreeEnvelope(envelope);

  // A header claiming 4 GiB is refused under the default limit as well.
  std::vector<uint8_t> huge = WireEnvelope(2, 1, 2, Bytes("x"));
  // Overwrites the payload-length field with 0xFFFFFFFF while only one payload byte follows.
  huge[20] = huge[21] = huge[22] = huge[23] = 0xFF;
  MemoryStream hugeStream(huge);
  envelope = ReadOne(hugeStream);
  EXPECT_EQ(envelope->status, NET_RECV_NOMEMORY);
  NET_FreeEnvelope(envelope);
}

TEST(ReaderRecovery, EachStatusHasItsTextAndEffect) {
  const struct {
    int16_t status;
    NET_READER_ACTION action;
    const char* text;
  } rows[] = {
      {NET_RECV_COMPLETE, NET_READER_QUEUE, nullptr},
      {NET_RECV_STRAY, NET_READER_SKIP, "Reader detected: stray data. no effect."},
      {NET_RECV_FOREIGN, NET_READER_STOP, "Reader detected: foreign packet, STOP!"},
      {NET_RECV_INCOMPLETE, NET_READER_SKIP, "Reader detected: packet not complete, no effect"},
      {NET_RECV_SOCKETERROR, NET_READER_STOP, "Reader detected: socket error, STOP!"},
      {NET_RECV_CLOSED, NET_READER_STOP, "Reader detected: connection lost, STOP!"},
      {NET_RECV_NOMEMORY, NET_READER_STOP, "Reader detected: no memory for packet, STOP!"},
      {NET_RECV_BADCRC, NET_READER_STOP, "Reader detected: unknown error, STOP!"},
      {99, NET_READER_STOP, "Reader detected: unknown error, STOP!"},
  };
  for (const auto& row : rows) {
    // A zeroed envelope with only its status set is enough to get a verdict.
    NET_ENVELOPE envelope{};
    envelope.status = row.status;
    const NET_READER_VERDICT verdict = NET_JudgeEnvelope(&envelope);
    EXPECT_EQ(verdict.action, row.action) << row.status;
    EXPECT_STREQ(verdict.text, row.text) << row.status;
  }
  // A null envelope still gets a verdict, with STOP and its own text.
  const NET_READER_VERDICT none = NET_JudgeEnvelope(nullptr);
  EXPECT_EQ(none.action, NET_READER_STOP);
  EXPECT_STREQ(none.text, "Reader thread: got empty envelope, receive failed.");
}

}  // namespace
