// CRC-32 and CRC-16: tables, known check values and the block helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/common/src/misc/crc.h"

namespace {

TEST(Crc32, TableStartsWithTheStandardEntries) {
  // With a zero value, one update yields the table entry of the byte.
  const uint32_t expected[] = {0x00000000u, 0x77073096u, 0xEE0E612Cu, 0x990951BAu};
  for (uint8_t byte = 0; byte < 4; ++byte) EXPECT_EQ(CRC32_Update(0, byte), expected[byte]) << int(byte);
  EXPECT_EQ(CRC32_Update(0, 0xFF), 0x2D02EF8Du);
}

TEST(Crc32, KnownBlocks) {
  struct Case {
    const char* text;
    uint32_t crc;
  };
  const Case cases[] = {{"", 0x00000000u}, {"abc", 0xCA6598D0u}};
  for (const Case& c : cases) {
    EXPECT_EQ(CRC32_Block(c.text, static_cast<uint32_t>(std::strlen(c.text))), c.crc) << c.text;
  }
}

TEST(Crc32, MatchesTheInvertedVariantOnItsCheckValue) {
  // Starting at 0 with the first four bytes complemented equals starting at 0xFFFFFFFF; inverting
  // the result then gives the widely published check value of "123456789".
  uint8_t data[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(~data[i]);
  EXPECT_EQ(~CRC32_Block(data, sizeof data), 0xCBF43926u);
}

TEST(Crc32, BlockEqualsByteWiseUpdateForEveryStartAndLengthAroundTheEightByteSteps) {
  uint8_t data[64];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 151 + 89);
  for (uint32_t start = 0; start < 8; ++start) {
    for (uint32_t length = 0; start + length <= sizeof data; ++length) {
      uint32_t crc = 0;
      for (uint32_t i = 0; i < length; ++i) crc = CRC32_Update(crc, data[start + i]);
      ASSERT_EQ(CRC32_Block(data + start, length), crc) << "start " << start << " length " << length;
    }
  }
}

TEST(Crc32, LongBlocksEqualByteWiseUpdateAtEveryLengthAndAlignment) {
  // Long blocks take the folding path where the processor has it; every tail length, every start
  // alignment and lengths around each 16- and 64-byte step must give the byte-wise value.
  std::vector<uint8_t> data(70000);
  uint32_t seed = 12345;
  for (uint8_t& byte : data) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  auto byteWise = [&](uint32_t start, uint32_t length) {
    uint32_t crc = 0;
    for (uint32_t i = 0; i < length; ++i) crc = CRC32_Update(crc, data[start + i]);
    return crc;
  };
  for (uint32_t start = 0; start < 16; ++start) {
    for (uint32_t length = 48; length <= 400; ++length) {
      ASSERT_EQ(CRC32_Block(data.data() + start, length), byteWise(start, length))
          << "start " << start << " length " << length;
    }
  }
  for (uint32_t length : {65536u, 65536u + 28u, 69999u}) {
    EXPECT_EQ(CRC32_Block(data.data() + 1, length), byteWise(1, length)) << "length " << length;
  }
  std::vector<uint8_t> zeros(4096, 0), ones(4096, 0xFF);
  EXPECT_EQ(CRC32_Block(zeros.data(), 4096), 0u);
  uint32_t crc = 0;
  for (uint8_t byte : ones) crc = CRC32_Update(crc, byte);
  EXPECT_EQ(CRC32_Block(ones.data(), 4096), crc);
}

TEST(Crc32, BlockEqualsByteWiseUpdateAndCheckCompares) {
  uint8_t data[300];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  uint32_t crc = 0;
  for (uint8_t byte : data) crc = CRC32_Update(crc, byte);
  EXPECT_EQ(CRC32_Block(data, sizeof data), crc);
  EXPECT_EQ(CRC32_Check(data, sizeof data, crc), 1);
  EXPECT_EQ(CRC32_Check(data, sizeof data, crc ^ 1u), 0);
  data[150] ^= 0x10;  // one flipped bit changes the checksum
  EXPECT_EQ(CRC32_Check(data, sizeof data, crc), 0);
}

TEST(Crc16, TableStartsWithTheStandardEntries) {
  const uint32_t expected[] = {0x0000u, 0x1021u, 0x2042u, 0x3063u};
  for (uint8_t byte = 0; byte < 4; ++byte) EXPECT_EQ(CRC16_Update(0, byte), expected[byte]) << int(byte);
}

TEST(Crc16, DirectAndAugmentedFormsAgreeOnTheCheckValue) {
  const char* text = "123456789";
  uint32_t direct = 0;
  uint32_t augmented = 0;
  for (const char* p = text; *p; ++p) {
    direct = CRC16_Update(direct, static_cast<uint8_t>(*p));
    augmented = CRC16_UpdateAugmented(augmented, static_cast<uint8_t>(*p));
  }
  augmented = CRC16_UpdateAugmented(CRC16_UpdateAugmented(augmented, 0), 0);
  EXPECT_EQ(direct & 0xFFFFu, 0x31C3u);
  EXPECT_EQ(augmented & 0xFFFFu, 0x31C3u);
  // The value is kept unmasked: bits above 16 are carried along.
  EXPECT_NE(direct >> 16, 0u);
}

}  // namespace
