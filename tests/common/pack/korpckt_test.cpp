// KORPCKT: checksum on load, allocation, fill, copy limits and file round trip.
#include "engine/common/src/pack/korpckt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/src/mem.h"
#include "tests/common/log/log_capture.h"
#include "tests/common/pack/scratch_folder.h"

namespace {

// Joins gtest with the scratch folder helpers for Write, Path and Exists.
class KorpcktTest : public testing::Test, public ScratchFolder {};

TEST_F(KorpcktTest, LoadTakesSizeAndChecksum) {
  Write("abc", "abc");
  KORPCKT packet;
  // Loading sets the size, the valid flag and a checksum of the loaded bytes; Set gives the same
  // value for "abc" below.
  ASSERT_EQ(0, packet.LoadFromFile(Path("abc").c_str()));
  EXPECT_EQ(1, packet.IsValid());
  EXPECT_EQ(KORPCKT_VALID, packet.GetFlags());
  EXPECT_EQ(3u, packet.GetSize());
  EXPECT_EQ(0xCA6598D0u, packet.GetChecksum());
  EXPECT_EQ(0, std::memcmp(packet.GetData(), "abc", 3));
}

TEST_F(KorpcktTest, LoadOfAMissingFileFailsAndKeepsTheBlock) {
  LogCapture capture;
  KORPCKT packet;
  ASSERT_EQ(0, packet.Alloc(4));
  // The failed load prints to stdout; the capture only keeps that text out of the test output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, packet.LoadFromFile(Path("missing").c_str()));
  testing::internal::GetCapturedStdout();
  // A load that fails returns -1 and leaves the packet's earlier 4-byte block in place.
  EXPECT_EQ(1, packet.IsValid());
  EXPECT_EQ(4u, packet.GetSize());
}

TEST_F(KorpcktTest, SaveWritesTheBlock) {
  KORPCKT packet;
  ASSERT_EQ(0, packet.Alloc(5));
  packet.Fill('z');
  ASSERT_EQ(0, packet.SaveToFile(Path("out").c_str()));
  KORPCKT loaded;
  ASSERT_EQ(0, loaded.LoadFromFile(Path("out").c_str()));
  EXPECT_EQ(0, std::memcmp(loaded.GetData(), "zzzzz", 5));

  KORPCKT empty;
  // An empty packet has no block, so saving it returns -1 and creates no file.
  EXPECT_EQ(-1, empty.SaveToFile(Path("none").c_str()));
  EXPECT_FALSE(Exists("none"));
}

TEST(Korpckt, AllocZeroesAndChecksumsButRefusesSizesBelowOne) {
  KORPCKT packet;
  ASSERT_EQ(0, packet.Alloc(3));
  // Alloc zero-fills the block; zero bytes keep the checksum at 0.
  EXPECT_EQ(0, std::memcmp(packet.GetData(), "\0\0\0", 3));
  EXPECT_EQ(0u, packet.GetChecksum());  // CRC-32 from start value 0 over zero bytes stays 0
  // A size below one returns -1 and also drops the block held before, leaving the packet invalid
  // with null data.
  EXPECT_EQ(-1, packet.Alloc(0));
  EXPECT_EQ(0, packet.IsValid());
  EXPECT_EQ(nullptr, packet.GetData());
  EXPECT_EQ(-1, packet.Alloc(-5));
  EXPECT_EQ(0, packet.IsValid());
}

TEST(Korpckt, AllocAndSetReleaseTheOldBlock) {
  BL_MEMSTATS before{};
  BL_GetMemStats(&before);
  {
    KORPCKT packet;
    ASSERT_EQ(0, packet.Alloc(10));
    ASSERT_EQ(0, packet.Alloc(20));
    void* block = BL_GETMEM(3);
    std::memcpy(block, "abc", 3);
    // Set takes the block over: at the end of the scope the packet's destructor frees it, and the
    // count returns to where it started.
    packet.Set(block, 3);
    EXPECT_EQ(0xCA6598D0u, packet.GetChecksum());
    BL_MEMSTATS held{};
    BL_GetMemStats(&held);
    // After two Allocs and a Set only one block is held, so each call frees the block it replaces.
    EXPECT_EQ(before.blocksHeld + 1, held.blocksHeld);
  }
  BL_MEMSTATS after{};
  BL_GetMemStats(&after);
  EXPECT_EQ(before.blocksHeld, after.blocksHeld);
}

TEST(Korpckt, FillKeepsTheChecksum) {
  KORPCKT packet;
  ASSERT_EQ(0, packet.Alloc(8));
  const uint32_t checksum = packet.GetChecksum();
  // Fill changes the bytes but not the checksum taken when the block was allocated.
  packet.Fill(0x5A);
  EXPECT_EQ(checksum, packet.GetChecksum());
  EXPECT_EQ(0x5A, static_cast<uint8_t*>(packet.GetData())[7]);
}

TEST(Korpckt, CopyToIsLimitedByBothBlocks) {
  KORPCKT source;
  KORPCKT target;
  ASSERT_EQ(0, source.Alloc(4));
  source.Fill('s');
  ASSERT_EQ(0, target.Alloc(8));
  struct Case {
    int32_t count;
    uint32_t copied;
  };
  // The copy count is the smallest of the count asked for, the source size and the target size,
  // and a negative count asks for all of it. Target bytes past the copy keep the 't' fill.
  for (const Case c : {Case{100, 4}, Case{-1, 4}, Case{2, 2}, Case{0, 0}}) {
    target.Fill('t');
    EXPECT_EQ(c.copied, source.CopyTo(&target, c.count)) << c.count;
    const auto* bytes = static_cast<const char*>(target.GetData());
    EXPECT_EQ(std::string(c.copied, 's') + std::string(8 - c.copied, 't'), std::string(bytes, 8));
  }
  // A smaller target never receives more than it holds (ASan checks the 2-byte block).
  KORPCKT small;
  ASSERT_EQ(0, small.Alloc(2));
  EXPECT_EQ(2u, source.CopyTo(&small, -1));
  KORPCKT invalid;
  // A packet without a block copies nothing in either role and returns 0.
  EXPECT_EQ(0u, source.CopyTo(&invalid, -1));
  EXPECT_EQ(0u, invalid.CopyTo(&target, -1));
}

}  // namespace
