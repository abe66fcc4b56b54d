// Payload blocks: large ones kept for reuse while a driver runs, within the limits, and every kept
// block freed when the last driver ends.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netpayload.h"

namespace {

constexpr uint32_t kLarge = 65536;

uint32_t BlocksHeld() {
  BL_MEMSTATS stats{};
  BL_GetMemStats(&stats);
  return stats.blocksHeld;
}

// Counts as a running driver for the length of a test.
class Payloads : public ::testing::Test {
 protected:
  void SetUp() override {
    blocksBefore_ = BlocksHeld();
    NET_KeepPayloads(true);
  }
  void TearDown() override {
    NET_KeepPayloads(false);
    EXPECT_EQ(NET_KeptPayloadBytes(), 0u);
    EXPECT_EQ(BlocksHeld(), blocksBefore_) << "a kept block outlived the last driver";
  }
  uint32_t blocksBefore_ = 0;
};

TEST_F(Payloads, AGivenBackLargeBlockServesTheNextPayloadOfAboutItsSize) {
  uint8_t* first = NET_GetPayload(kLarge);
  ASSERT_NE(first, nullptr);
  std::memset(first, 0x5A, kLarge);
  NET_ReleasePayload(first, kLarge);
  EXPECT_EQ(NET_KeptPayloadBytes(), kLarge);
  // Too small a payload for it (less than half) gets a block of its own; one that fits takes it.
  uint8_t* small = NET_GetPayload(kLarge / 2 - 1);
  EXPECT_NE(small, first);
  EXPECT_EQ(NET_GetPayload(kLarge / 2 + 1), first);
  EXPECT_EQ(NET_KeptPayloadBytes(), 0u);
  // A kept block is an ordinary block of the memory manager: it may also be freed directly.
  EXPECT_EQ(BL_DebugFreeMem(first), 0);
  NET_ReleasePayload(small, kLarge / 2 - 1);
}

TEST_F(Payloads, TheSmallestFittingBlockIsTaken) {
  uint8_t* big = NET_GetPayload(2 * kLarge);
  uint8_t* fitting = NET_GetPayload(kLarge);
  NET_ReleasePayload(big, 2 * kLarge);
  NET_ReleasePayload(fitting, kLarge);
  EXPECT_EQ(NET_GetPayload(kLarge), fitting);
  EXPECT_EQ(NET_GetPayload(kLarge), big);
  NET_ReleasePayload(fitting, kLarge);
  NET_ReleasePayload(big, 2 * kLarge);
}

TEST_F(Payloads, SmallBlocksAndBlocksBeyondTheLimitsAreFreed) {
  const uint32_t blocks = BlocksHeld();
  NET_ReleasePayload(NET_GetPayload(NET_PAYLOAD_KEPT_MIN - 1), NET_PAYLOAD_KEPT_MIN - 1);
  EXPECT_EQ(NET_KeptPayloadBytes(), 0u);
  EXPECT_EQ(BlocksHeld(), blocks);
  // More blocks than may be kept: by count (minimal blocks), then by bytes (blocks of 1 MiB).
  const struct {
    uint32_t size;
    uint32_t blocks;
  } cases[] = {{NET_PAYLOAD_KEPT_MIN, NET_PAYLOAD_KEPT_BLOCKS + 3}, {1u << 20, 3}};
  for (const auto& c : cases) {
    // No SCOPED_TRACE here: the test framework would allocate blocks of its own for it.
    uint8_t* held[NET_PAYLOAD_KEPT_BLOCKS + 3];  // not on the heap: the block count is measured
    const uint32_t before = BlocksHeld();
    for (uint32_t i = 0; i < c.blocks; ++i) held[i] = NET_GetPayload(c.size);
    for (uint32_t i = 0; i < c.blocks; ++i) NET_ReleasePayload(held[i], c.size);
    const uint32_t kept = NET_KeptPayloadBytes();
    EXPECT_LE(kept, NET_PAYLOAD_KEPT_BYTES) << c.size;
    EXPECT_LE(kept / c.size, NET_PAYLOAD_KEPT_BLOCKS) << c.size;
    EXPECT_GT(kept, 0u) << c.size;
    EXPECT_EQ(BlocksHeld(), before + kept / c.size) << c.size << ": a block neither kept nor freed";
    // Empty the store for the next case.
    uint32_t taken = 0;
    while (NET_KeptPayloadBytes() > 0) held[taken++] = NET_GetPayload(c.size);
    for (uint32_t i = 0; i < taken; ++i) BL_DebugFreeMem(held[i]);
  }
}

TEST_F(Payloads, KeptBlocksStayUntilTheLastDriverEnds) {
  NET_KeepPayloads(true);  // a second driver
  NET_ReleasePayload(NET_GetPayload(kLarge), kLarge);
  NET_KeepPayloads(false);
  EXPECT_EQ(NET_KeptPayloadBytes(), kLarge) << "freed while a driver still runs";
  // TearDown ends the last one and checks that the block is gone.
}

TEST_F(Payloads, FreeingAnEnvelopeGivesItsPayloadBack) {
  uint8_t* payload = NET_GetPayload(kLarge);
  NET_FreeEnvelope(NET_CreateEnvelope(payload, kLarge));
  EXPECT_EQ(NET_KeptPayloadBytes(), kLarge);
  EXPECT_EQ(NET_GetPayload(kLarge), payload);
  NET_ReleasePayload(payload, kLarge);
}

TEST_F(Payloads, ThreadsSharingTheStoreNeverGetTheSameBlock) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::vector<std::thread> threads;
  std::vector<int> damaged(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &damaged] {
      for (int round = 0; round < kRounds; ++round) {
        const uint32_t size = kLarge + static_cast<uint32_t>(round % 3) * 4096;
        uint8_t* block = NET_GetPayload(size);
        if (!block) continue;
        std::memset(block, t, size);
        for (uint32_t i = 0; i < size; i += 1024) damaged[t] += block[i] != t;
        NET_ReleasePayload(block, size);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(damaged[t], 0) << "thread " << t;
}

TEST(PayloadsWithoutDriver, NothingIsKept) {
  const uint32_t blocks = BlocksHeld();
  NET_ReleasePayload(NET_GetPayload(kLarge), kLarge);
  EXPECT_EQ(NET_KeptPayloadBytes(), 0u);
  EXPECT_EQ(BlocksHeld(), blocks);
}

}  // namespace
