// The write queue of a connection: order, coalescing by key, the byte limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netoutq.h"

namespace {

// An envelope whose payload is `text`, with a coalescing key.
NET_ENVELOPE* Make(const std::string& text, uint32_t key = 0) {
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(text.size()));
  std::copy(text.begin(), text.end(), payload);
  NET_ENVELOPE* envelope = NET_CreateEnvelope(payload, static_cast<uint32_t>(text.size()));
  envelope->coalesceKey = key;
  return envelope;
}

uint32_t BlocksHeld() {
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  return stats.blocksHeld;
}

// Takes everything queued, oldest first, as texts.
std::vector<std::string> Drain(NET_OUTQUEUE* queue) {
  std::vector<std::string> texts;
  while (NET_ENVELOPE* envelope = NET_OutQueueTake(queue)) {
    texts.emplace_back(reinterpret_cast<const char*>(envelope->payload), envelope->payloadLength);
    NET_FreeEnvelope(envelope);
  }
  return texts;
}

TEST(OutQueue, KeepsOrderAndANewerEnvelopeReplacesTheOneWithItsKey) {
  NET_OUTQUEUE* queue = NET_OutQueueCreate(0);
  ASSERT_NE(queue, nullptr);
  // Figure 7 walks three times, figure 8 once, a chat line and a figure leaving in between.
  for (auto [text, key] : std::vector<std::pair<std::string, uint32_t>>{
           {"move7a", 7}, {"chat", 0}, {"move8", 8}, {"move7b", 7}, {"leave", 0}, {"move7c", 7}}) {
    ASSERT_EQ(NET_OutQueuePut(queue, Make(text, key)), NET_OUTQUEUE_QUEUED);
  }
  EXPECT_EQ(NET_OutQueueCount(queue), 4u);
  EXPECT_EQ(NET_OutQueueBytes(queue), 4 * NET_HEADER_SIZE + 4 + 5 + 5 + 6);
  // The newest move keeps its place after everything sent before it.
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"chat", "move8", "leave", "move7c"}));
  // Taking a keyed envelope forgets its key: the next one with it queues anew.
  NET_OutQueuePut(queue, Make("move8b", 8));
  NET_OutQueuePut(queue, Make("move8c", 8));
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"move8c"}));
  EXPECT_EQ(NET_OutQueueBytes(queue), 0u);
  NET_OutQueueFree(queue);
}

TEST(OutQueue, RefusesWhatWouldPassTheLimitButAcceptsAReplacementThatFits) {
  const uint32_t limit = 2 * NET_HEADER_SIZE + 20;
  NET_OUTQUEUE* queue = NET_OutQueueCreate(limit);
  ASSERT_EQ(NET_OutQueuePut(queue, Make("0123456789", 1)), NET_OUTQUEUE_QUEUED);
  ASSERT_EQ(NET_OutQueuePut(queue, Make("0123456789")), NET_OUTQUEUE_QUEUED);
  NET_ENVELOPE* extra = Make("x");
  EXPECT_EQ(NET_OutQueuePut(queue, extra), NET_OUTQUEUE_FULL);  // not taken: still the caller's
  NET_FreeEnvelope(extra);
  // Replacing the keyed envelope with one of the same size keeps the queue at the limit.
  EXPECT_EQ(NET_OutQueuePut(queue, Make("abcdefghij", 1)), NET_OUTQUEUE_QUEUED);
  EXPECT_EQ(NET_OutQueueBytes(queue), limit);
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"0123456789", "abcdefghij"}));
  NET_OutQueueFree(queue);
}

TEST(OutQueue, FreeingTheQueueFreesWhatItHoldsAndWhatWasReplaced) {
  const uint32_t before = BlocksHeld();
  NET_OUTQUEUE* queue = NET_OutQueueCreate(0);
  // Keys 1..4 every fifth envelope is replaced by the next with its key; key 0 never is.
  for (int i = 0; i < 50; ++i) NET_OutQueuePut(queue, Make("payload", static_cast<uint32_t>(i % 5)));
  EXPECT_EQ(NET_OutQueueCount(queue), 10u + 4u);
  NET_OutQueueFree(queue);
  EXPECT_EQ(BlocksHeld(), before);
}

TEST(SharedPayload, EnvelopesShareOneCopyWithItsChecksumAndTheLastFreesIt) {
  const std::string text = "abc";
  NET_SHAREDPAYLOAD* shared = NET_SharePayload(text.data(), 3);
  ASSERT_NE(shared, nullptr);
  NET_ENVELOPE* first = NET_CreateSharedEnvelope(shared);
  NET_ENVELOPE* second = NET_CreateSharedEnvelope(shared);
  NET_ReleaseShared(shared);  // the envelopes keep it
  EXPECT_EQ(first->payload, second->payload);
  EXPECT_EQ(first->header.crc, 0xCA6598D0u);
  EXPECT_TRUE(first->crcKept);
  NET_FreeEnvelope(first);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second->payload), second->payloadLength), "abc");
  NET_FreeEnvelope(second);
}

}  // namespace
