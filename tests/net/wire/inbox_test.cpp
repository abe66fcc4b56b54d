// The reader's read-ahead over a real loopback connection: envelopes sent in one burst, split
// across receives, larger than the inbox, and cut off by the peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/src/net/netsock.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netinbox.h"
#include "engine/net/src/netmsg.h"
#include "tests/net/loopback_pair.h"
#include "tests/net/memory_stream.h"

namespace {

constexpr int32_t kCapacity = 64;  // small, so that envelopes straddle receives

class Inbox : public LoopbackPairTest {
 protected:
  void SetUp() override {
    LoopbackPairTest::SetUp();
    if (HasFatalFailure()) return;
    inbox_ = NET_InboxCreate(receiver_, kCapacity);
    ASSERT_NE(inbox_, nullptr);
  }
  void TearDown() override {
    NET_InboxFree(inbox_);
    LoopbackPairTest::TearDown();
  }
  void Send(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(NET_SendAll(sender_->socket, bytes.data(), static_cast<int32_t>(bytes.size()), 4096, nullptr), 0);
  }
  // The next envelope's status and payload.
  std::pair<int16_t, std::string> Next() {
    NET_BYTESOURCE source = NET_InboxSource(inbox_);
    NET_ENVELOPE* envelope = NET_ReceiveEnvelopeFrom(&source, 4096, NET_DEFAULT_MAX_PAYLOAD, nullptr);
    std::pair<int16_t, std::string> result{envelope->status, ""};
    if (envelope->status == NET_RECV_COMPLETE) result.second.assign(reinterpret_cast<const char*>(envelope->payload), envelope->payloadLength);
    NET_FreeEnvelope(envelope);
    return result;
  }

  NET_INBOX* inbox_ = nullptr;
};

std::vector<uint8_t> Envelope(const std::string& payload) {
  return WireEnvelope(NET_MSGTYPE_CUSTOMDATA, 1, 2, std::vector<uint8_t>(payload.begin(), payload.end()));
}

TEST_F(Inbox, ABurstOfEnvelopesOfEverySizeArrivesInOrderAndWhole) {
  // 28-byte headers and payloads below, at and above the inbox's 64 bytes, all in one send.
  const std::vector<std::string> payloads = {"a", std::string(35, 'b'), std::string(36, 'c'), std::string(64, 'd'),
                                             std::string(200, 'e'), "f", std::string(5000, 'g')};
  std::vector<uint8_t> burst;
  for (const std::string& payload : payloads) {
    const std::vector<uint8_t> bytes = Envelope(payload);
    burst.insert(burst.end(), bytes.begin(), bytes.end());
  }
  Send(burst);
  for (const std::string& payload : payloads) {
    const auto [status, got] = Next();
    EXPECT_EQ(status, NET_RECV_COMPLETE);
    EXPECT_EQ(got, payload);
  }
}

TEST_F(Inbox, APeerClosingPartWayEndsTheStreamAfterTheWholeEnvelopesBeforeIt) {
  std::vector<uint8_t> bytes = Envelope("whole");
  const std::vector<uint8_t> cut = Envelope(std::string(100, 'x'));
  bytes.insert(bytes.end(), cut.begin(), cut.begin() + 60);  // header and 32 of 100 payload bytes
  Send(bytes);
  NET_Shutdown(sender_);
  EXPECT_EQ(Next(), std::make_pair(int16_t{NET_RECV_COMPLETE}, std::string("whole")));
  EXPECT_EQ(Next().first, NET_RECV_CLOSED);
}

TEST(InboxCreate, NeedsAConnectionAndRoom) {
  NET_CONNECTION connection{};
  EXPECT_EQ(NET_InboxCreate(nullptr, 64), nullptr);
  EXPECT_EQ(NET_InboxCreate(&connection, 0), nullptr);
}

}  // namespace
