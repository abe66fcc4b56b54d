// LZRW3-A: hand-checked streams, round trips over many kinds and lengths, and damaged streams.
#include "engine/common/src/pack/lzrw3a.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/common/src/pack/lzrw3a_search.h"
#include "tests/common/pack/sample_data.h"

namespace {

// Working memory for one call, 4-byte aligned.
struct Work {
  uint32_t words[LZRW3A_WORK_MEMORY / 4];
};

std::vector<uint8_t> CompressWith(LZRW3A_SEARCH search, const std::vector<uint8_t>& input) {
  Work work;
  std::vector<uint8_t> out(input.size() + LZRW3A_MAX_EXPANSION);
  uint32_t length = 0;
  EXPECT_EQ(LZRW3A_OK, LZRW3A_CompressWith(search, &work, input.data(), static_cast<uint32_t>(input.size()),
                                           out.data(), static_cast<uint32_t>(out.size()), &length));
  out.resize(length);
  return out;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& input) {
  Work work;
  std::vector<uint8_t> out(input.size() + LZRW3A_MAX_EXPANSION);
  uint32_t length = 0;
  EXPECT_EQ(LZRW3A_OK, LZRW3A_Compress(&work, input.data(), static_cast<uint32_t>(input.size()), out.data(),
                                       static_cast<uint32_t>(out.size()), &length));
  out.resize(length);
  return out;
}

// `length` bytes repeating a pattern of `period` letters.
std::vector<uint8_t> Periodic(size_t period, size_t length) {
  std::vector<uint8_t> input(length);
  for (size_t i = 0; i < length; ++i) input[i] = static_cast<uint8_t>('a' + (i % period) * 7 % 26);
  return input;
}

// Decompresses into exactly `capacity` bytes of heap (so that ASan sees any write past it).
int16_t Decompress(const std::vector<uint8_t>& stream, uint32_t capacity, std::vector<uint8_t>* output) {
  Work work;
  std::vector<uint8_t> out(capacity);
  uint32_t length = 0;
  const int16_t result = LZRW3A_Decompress(&work, stream.data(), static_cast<uint32_t>(stream.size()),
                                           out.data(), capacity, &length);
  EXPECT_LE(length, capacity);
  out.resize(length);
  if (output) *output = out;
  return result;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(Lzrw3aEntry, IdentityRecordAndActions) {
  LZRW3A_CALL call{};
  call.action = LZRW3A_ACTION_IDENTITY;
  ASSERT_EQ(LZRW3A_OK, LZRW3A_Run(&call));
  ASSERT_EQ(call.identity, LZRW3A_GetIdentity());
  EXPECT_EQ(0x01B90B91u, call.identity->id);
  EXPECT_EQ(16400u, call.identity->memory);
  EXPECT_STREQ("LZRW3-A", call.identity->name);
  EXPECT_STREQ("1.0", call.identity->version);
  EXPECT_STREQ("15-Jul-1990", call.identity->date);

  Work work;
  const std::vector<uint8_t> input = MakeSample(SampleKind::kText, 500);
  std::vector<uint8_t> packed(input.size() + LZRW3A_MAX_EXPANSION);
  call = LZRW3A_CALL{LZRW3A_ACTION_COMPRESS, &work, input.data(), 500, packed.data(),
                     static_cast<uint32_t>(packed.size()), 0, nullptr};
  ASSERT_EQ(LZRW3A_OK, LZRW3A_Run(&call));
  EXPECT_EQ(Compress(input), std::vector<uint8_t>(packed.begin(), packed.begin() + call.dstLength));

  std::vector<uint8_t> back(500);
  call = LZRW3A_CALL{LZRW3A_ACTION_DECOMPRESS, &work, packed.data(), call.dstLength, back.data(), 500, 0, nullptr};
  ASSERT_EQ(LZRW3A_OK, LZRW3A_Run(&call));
  EXPECT_EQ(500u, call.dstLength);
  EXPECT_EQ(input, back);

  call.action = 3;
  EXPECT_EQ(LZRW3A_ERR_ARGUMENT, LZRW3A_Run(&call));
  EXPECT_EQ(LZRW3A_ERR_ARGUMENT, LZRW3A_Run(nullptr));
}

TEST(Lzrw3aCompress, RefusesTooSmallDestination) {
  Work work;
  const std::vector<uint8_t> input(100, 1);
  std::vector<uint8_t> out(100 + LZRW3A_MAX_EXPANSION - 1);
  uint32_t length = 0;
  EXPECT_EQ(LZRW3A_ERR_ARGUMENT, LZRW3A_Compress(&work, input.data(), 100, out.data(),
                                                 static_cast<uint32_t>(out.size()), &length));
}

// 100 x 'A', traced by hand: positions 0-2 are literals (their bucket is that of "AAA",
// ((40543 * 0x4551) >> 4) & 0x1FF = 368, whose entries still point at the start text). The literal
// at 2 stores position 0 into bucket 368 entry 0. Position 3 matches entry 0 (slot 2944 = 0xB80) for
// 18 bytes; the copy stores 1, 2 and 3 into bucket 368 (entries 1-3). Positions 21, 39, 57 and 75
// match slot 2944 again for 18 bytes each. At 93 only 7 bytes remain: 7 literals. Items 3-7 are
// copies: control word 0x00F8 over 15 items, and the unused bit 15 set: 0x80F8.
TEST(Lzrw3aCompress, HandTracedRepetitiveInput) {
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00,                                      // head: compressed
      0xF8, 0x80,                                                  // control word
      0x41, 0x41, 0x41,                                            // literals at 0-2
      0xBF, 0x80, 0xBF, 0x80, 0xBF, 0x80, 0xBF, 0x80, 0xBF, 0x80,  // 5 x (slot 0xB80, length 18)
      0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41};                   // literals at 93-99
  EXPECT_EQ(expected, Compress(std::vector<uint8_t>(100, 0x41)));
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Streams as other LZRW3-A packers write them. Both end in a short group whose control word has its
// unused high bits set: 12 literals behind 0xF000, and 8 literals, 2 copies, 4 literals behind 0xC300.
TEST(Lzrw3aCompress, ShortLastGroupMatchesOtherPackersByteForByte) {
  std::vector<uint8_t> counting;
  for (int round = 0; round < 2; ++round) {
    for (uint8_t value = 0; value < 40; ++value) counting.push_back(value);
  }
  const struct {
    const char* what;
    std::vector<uint8_t> input;
    const char* stream;
  } cases[] = {
      {"alphabet three times", Bytes("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ"),
       "0000000000004142434445464748494a4b4c4d4e4f50000c5152535455565758595acfd83fe24b4c4d4e00f04f505152535455"
       "565758595a"},
      {"0 to 39 twice", counting,
       "000000000000000102030405060708090a0b0c0d0e0f0000101112131415161718191a1b1c1d1e1f00c320212223242526271f"
       "509f2a24252627"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> stream = Compress(c.input);
    EXPECT_EQ(FromHex(c.stream), stream);
    std::vector<uint8_t> out;
    ASSERT_EQ(LZRW3A_OK, Decompress(stream, static_cast<uint32_t>(c.input.size()), &out));
    EXPECT_EQ(c.input, out);
  }
}

// The tagged search decides from the first bytes it keeps beside the table; it must write the plain
// search's stream byte for byte, also where matches run past the kept bytes, where several entries
// tie, and while entries still name the start text.
TEST(Lzrw3aCompress, TaggedAndPlainSearchesWriteTheSameStream) {
  if (!LZRW3A_HasTaggedSearch()) GTEST_SKIP() << "the tagged search is not built for this processor";
  std::vector<std::vector<uint8_t>> inputs;
  for (SampleKind kind : {SampleKind::kText, SampleKind::kBinary, SampleKind::kImage16, SampleKind::kAllEqual,
                          SampleKind::kRandom}) {
    for (size_t length : {size_t{18}, size_t{19}, size_t{40}, size_t{300}, size_t{4000}, size_t{300000}}) {
      inputs.push_back(MakeSample(kind, length, static_cast<uint32_t>(length)));
    }
  }
  for (size_t period = 1; period <= 40; ++period) inputs.push_back(Periodic(period, 1000));
  inputs.push_back(Bytes("123456789012345678123456789012345678901234567890"));
  for (const std::vector<uint8_t>& input : inputs) {
    SCOPED_TRACE(testing::Message() << "input of " << input.size() << " bytes starting " << int{input[0]});
    EXPECT_TRUE(CompressWith(LZRW3A_SEARCH_PLAIN, input) == CompressWith(LZRW3A_SEARCH_TAGGED, input));
  }
}

TEST(Lzrw3aCompress, IncompressibleAndEmptyInputsAreStored) {
  const std::vector<uint8_t> random = MakeSample(SampleKind::kRandom, 16);
  std::vector<uint8_t> expected = {1, 0, 0, 0};
  expected.insert(expected.end(), random.begin(), random.end());
  EXPECT_EQ(expected, Compress(random));
  EXPECT_EQ(std::vector<uint8_t>({1, 0, 0, 0}), Compress({}));
  // A compressible input is never stored, even a short one.
  EXPECT_EQ(0, Compress(Bytes("abcabcabcabcabcabcabcabcabcabcabcabcabc"))[0]);
}

// A hand-built stream: three literals, a copy of "abc" through the slot the third literal stored
// position 0 into (bucket of "abc" = ((40543 * 0x6743) >> 4) & 0x1FF = 189, slot 1512 = 0x5E8), and
// a copy of 5 bytes through slot 0, which still points at the start text "1234...".
TEST(Lzrw3aDecompress, HandBuiltStreamWithLiteralsAndCopies) {
  const std::vector<uint8_t> stream = {0, 0, 0, 0, 0x18, 0x00, 'a', 'b', 'c', 0x50, 0xE8, 0x02, 0x00};
  std::vector<uint8_t> out;
  ASSERT_EQ(LZRW3A_OK, Decompress(stream, 64, &out));
  EXPECT_EQ(Bytes("abcabc12345"), out);
}

TEST(Lzrw3aDecompress, StoredStreamIsCopied) {
  std::vector<uint8_t> out;
  ASSERT_EQ(LZRW3A_OK, Decompress({1, 0, 0, 0, 'x', 'y'}, 2, &out));
  EXPECT_EQ(Bytes("xy"), out);
  EXPECT_EQ(LZRW3A_ERR_OVERFLOW, Decompress({1, 0, 0, 0, 'x', 'y'}, 1, nullptr));
}

TEST(Lzrw3aDecompress, DamagedStreamsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    uint32_t capacity;
    int16_t result;
  };
  const Case cases[] = {
      {"shorter than its head", {0, 0, 0}, 16, LZRW3A_ERR_HEAD},
      {"unknown head flag", {2, 0, 0, 0, 0, 0, 'a'}, 16, LZRW3A_ERR_HEAD},
      {"half a control word", {0, 0, 0, 0, 0x01}, 16, LZRW3A_ERR_TRUNCATED},
      {"half a copy item", {0, 0, 0, 0, 0x01, 0x00, 0x0F}, 64, LZRW3A_ERR_TRUNCATED},
      {"copy past the end", {0, 0, 0, 0, 0x01, 0x00, 0x0F, 0x00}, 17, LZRW3A_ERR_OVERFLOW},
      {"literal past the end", {0, 0, 0, 0, 0x00, 0x00, 'a', 'b', 'c'}, 2, LZRW3A_ERR_OVERFLOW},
      {"no room at all", {0, 0, 0, 0, 0x00, 0x00, 'a'}, 0, LZRW3A_ERR_OVERFLOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, Decompress(c.stream, c.capacity, nullptr));
  }
}

// Every cut and every single-byte change of real streams is decoded within bounds (ASan watches the
// buffers, which are exactly as large as the output they were made for).
TEST(Lzrw3aDecompress, CutAndFlippedStreamsStayInBounds) {
  for (SampleKind kind : {SampleKind::kText, SampleKind::kImage16, SampleKind::kAllEqual}) {
    const std::vector<uint8_t> input = MakeSample(kind, 700);
    const std::vector<uint8_t> stream = Compress(input);
    ASSERT_EQ(0, stream[0]);
    for (size_t cut = 0; cut < stream.size(); ++cut) {
      std::vector<uint8_t> out;
      const int16_t result = Decompress(std::vector<uint8_t>(stream.begin(), stream.begin() + cut), 700, &out);
      if (result == LZRW3A_OK) {
        EXPECT_LT(out.size(), input.size()) << "cut " << cut;
      }
    }
    for (size_t at = 4; at < stream.size(); ++at) {
      std::vector<uint8_t> damaged = stream;
      damaged[at] ^= 0xA5;
      Decompress(damaged, 700, nullptr);
    }
  }
}

struct RoundTripCase {
  SampleKind kind;
  const char* name;
};

class Lzrw3aRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Lengths around the 18-byte copy limit, the 32-byte decoder group and the 288-byte encoder group.
TEST_P(Lzrw3aRoundTrip, RestoresEveryLength) {
  const std::vector<size_t> lengths = {0,  1,  2,  3,  4,   17,  18,  19,  20,  31,  32,   33,   34,
                                       35, 36, 287, 288, 289, 290, 305, 306, 307, 576, 4000, 65536, 300000};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::vector<uint8_t> input = MakeSample(GetParam().kind, length, static_cast<uint32_t>(length) + 3);
    const std::vector<uint8_t> stream = Compress(input);
    EXPECT_LE(stream.size(), input.size() + 4);
    std::vector<uint8_t> out;
    ASSERT_EQ(LZRW3A_OK, Decompress(stream, static_cast<uint32_t>(input.size()), &out));
    EXPECT_TRUE(out == input);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Lzrw3aRoundTrip,
                         testing::Values(RoundTripCase{SampleKind::kText, "text"},
                                         RoundTripCase{SampleKind::kBinary, "binary"},
                                         RoundTripCase{SampleKind::kImage16, "image16"},
                                         RoundTripCase{SampleKind::kAllEqual, "allequal"},
                                         RoundTripCase{SampleKind::kRandom, "random"}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Period lengths near the group sizes make copy items meet group and stream ends at every offset;
// the long inputs copy at every distance from 1 to 40 in groups decoded without end checks.
TEST(Lzrw3aRoundTrip, PeriodicInputsOfEveryPeriod) {
  for (size_t period = 1; period <= 40; ++period) {
    for (size_t length : {size_t{300}, size_t{333}, size_t{3000}}) {
      const std::vector<uint8_t> input = Periodic(period, length);
      std::vector<uint8_t> out;
      ASSERT_EQ(LZRW3A_OK, Decompress(Compress(input), static_cast<uint32_t>(length), &out));
      ASSERT_TRUE(out == input) << "period " << period << " length " << length;
    }
  }
}

TEST(Lzrw3aRoundTrip, CompressesRedundantDataWell) {
  EXPECT_LT(Compress(MakeSample(SampleKind::kText, 100000)).size(), 50000u);
  EXPECT_LT(Compress(MakeSample(SampleKind::kImage16, 100000)).size(), 50000u);
  EXPECT_LT(Compress(MakeSample(SampleKind::kAllEqual, 100000)).size(), 12000u);
}

}  // namespace
