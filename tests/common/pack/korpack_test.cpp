// KORPACK blocks: the header, the documented edge cases, pinned outputs, refused damaged blocks and
// the pack/unpack console routines.
#include "engine/common/src/pack/korpack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/misc/crc.h"
#include "engine/common/src/pack/le32.h"
#include "tests/common/log/log_capture.h"
#include "tests/common/pack/sample_data.h"
#include "tests/common/pack/scratch_folder.h"

namespace {

// A packed block copied into a vector (the engine block is freed).
std::vector<uint8_t> Pack(const std::vector<uint8_t>& input) {
  // KORPACK_Pack returns a new engine block and writes its byte count into length; the bytes are
  // copied out before the block is freed, so callers only ever hold a vector.
  uint32_t length = 0;
  void* block = KORPACK_Pack(input.data(), static_cast<uint32_t>(input.size()), &length);
  EXPECT_NE(nullptr, block);
  // The failed pack is already recorded above, and the empty vector lets the calling test fail on
  // its own checks instead of reading through null.
  if (!block) return {};
  const auto* bytes = static_cast<const uint8_t*>(block);
  std::vector<uint8_t> result(bytes, bytes + length);
  BL_DebugFreeMem(block);
  return result;
}

// Unpacks into a new engine block; true and the data when it succeeds.
bool Unpack(const std::vector<uint8_t>& block, std::vector<uint8_t>* output) {
  uint32_t length = 0;
  // A null destination with capacity 0 makes KORPACK_Unpack allocate the output block itself. It
  // returns null on any refused block, and then nothing is left to free.
  void* data = KORPACK_Unpack(block.data(), static_cast<uint32_t>(block.size()), nullptr, 0, &length);
  if (!data) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Tests that only check for a refusal pass a null output; the block is freed either way.
  if (output) output->assign(bytes, bytes + length);
  BL_DebugFreeMem(data);
  return true;
}

// Reads a little-endian 32-bit header field at a byte offset; the caller must make sure offset + 4
// fits the block.
uint32_t Field(const std::vector<uint8_t>& block, uint32_t offset) { return LE32_Get(block.data() + offset); }

TEST(KorpackBlock, HeaderFields) {
  const std::vector<uint8_t> input = MakeSample(SampleKind::kText, 1000);
  const std::vector<uint8_t> block = Pack(input);
  // Guards the field reads below: 8 bytes of "KORPACK" plus its NUL, a zero word at 8, the header
  // size 24 at 12, the stream length at 16 (block size minus 24) and the unpacked length at 20.
  ASSERT_GE(block.size(), KORPACK_HEADER_SIZE);
  EXPECT_EQ(0, std::memcmp(block.data(), "KORPACK\0", 8));
  EXPECT_EQ(0u, Field(block, 8));
  EXPECT_EQ(24u, Field(block, 12));
  EXPECT_EQ(block.size() - 24, Field(block, 16));
  EXPECT_EQ(1000u, Field(block, 20));
}

TEST(KorpackBlock, DocumentedEdgeCases) {
  const std::vector<uint8_t> repeated = Pack(std::vector<uint8_t>(100, 0x41));
  // Byte 24 is the first byte of the stream's 4-byte head: 0 marks a compressed stream, 1 a stored
  // one.
  EXPECT_EQ(0, repeated[24]);
  EXPECT_LT(Field(repeated, 16), 40u);
  std::vector<uint8_t> out;
  ASSERT_TRUE(Unpack(repeated, &out));
  EXPECT_EQ(std::vector<uint8_t>(100, 0x41), out);

  const std::vector<uint8_t> random = MakeSample(SampleKind::kRandom, 16);
  const std::vector<uint8_t> stored = Pack(random);
  // Stored layout: 24 header bytes, the 4-byte head {1,0,0,0}, then the 16 input bytes unchanged
  // from offset 28, so 24 + 4 + 16 = 44 and the stream length is 20.
  EXPECT_EQ(44u, stored.size());
  EXPECT_EQ(20u, Field(stored, 16));
  EXPECT_EQ(1, stored[24]);
  EXPECT_TRUE(std::equal(random.begin(), random.end(), stored.begin() + 28));
  ASSERT_TRUE(Unpack(stored, &out));
  EXPECT_EQ(random, out);

  const std::vector<uint8_t> empty = Pack({});
  // Empty input is stored too: only the 4-byte head follows the header, giving 24 + 4 = 28 bytes.
  EXPECT_EQ(28u, empty.size());
  EXPECT_EQ(4u, Field(empty, 16));
  EXPECT_EQ(1, empty[24]);
  EXPECT_EQ(24u, Field(empty, 12));
  ASSERT_TRUE(Unpack(empty, &out));
  EXPECT_TRUE(out.empty());
}

// Pins the exact packed bytes (length and CRC-32 of the block) of a few inputs, so that speed work
// on the compressor cannot change its output.
TEST(KorpackBlock, OutputBytesArePinned) {
  struct Pin {
    SampleKind kind;
    size_t length;
    uint32_t blockLength;
    uint32_t crc;
  };
  const Pin pins[] = {
      {SampleKind::kText, 20000, 6140, 0x8F9AFF3Bu},
      {SampleKind::kBinary, 20000, 11133, 0x75F364F3u},
      {SampleKind::kImage16, 20000, 3892, 0x6C9AA373u},
      {SampleKind::kAllEqual, 5000, 634, 0x7E61EE03u},
  };
  // Both the block length and a CRC-32 of the whole block, header included, must match, so a
  // change in either the header or the stream shows up.
  for (const Pin& pin : pins) {
    const std::vector<uint8_t> block = Pack(MakeSample(pin.kind, pin.length));
    EXPECT_EQ(pin.blockLength, block.size());
    EXPECT_EQ(pin.crc, CRC32_Block(block.data(), static_cast<uint32_t>(block.size())));
  }
}

TEST(KorpackBlock, RoundTripsIntoGivenDestination) {
  const std::vector<uint8_t> input = MakeSample(SampleKind::kImage16, 3000);
  const std::vector<uint8_t> block = Pack(input);
  std::vector<uint8_t> dest(3000);
  uint32_t length = 0;
  // With a given destination the same pointer comes back, and length is the unpacked size from the
  // header.
  EXPECT_EQ(dest.data(), KORPACK_Unpack(block.data(), static_cast<uint32_t>(block.size()), dest.data(), 3000, &length));
  EXPECT_EQ(3000u, length);
  EXPECT_EQ(input, dest);
}

TEST(KorpackBlock, DamagedBlocksAreRefusedWithAMessage) {
  const std::vector<uint8_t> good = Pack(MakeSample(SampleKind::kText, 2000));
  const std::vector<uint8_t> stored = Pack(MakeSample(SampleKind::kRandom, 40));
  // The block is taken by value, so each case patches its own copy and good stays intact for the
  // next case.
  auto withField = [](std::vector<uint8_t> block, uint32_t offset, uint32_t value) {
    LE32_Put(block.data() + offset, value);
    return block;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    const char* message;
  };
  // A block around a hand-made stream.
  auto handMade = [](std::vector<uint8_t> stream, uint32_t unpacked) {
    std::vector<uint8_t> block(24, 0);
    std::memcpy(block.data(), "KORPACK", 8);
    LE32_Put(block.data() + 12, 24);
    LE32_Put(block.data() + 16, static_cast<uint32_t>(stream.size()));
    LE32_Put(block.data() + 20, unpacked);
    block.insert(block.end(), stream.begin(), stream.end());
    return block;
  };
  // The real stream length of good, used to build the one-byte-too-long and seven-bytes-short
  // cases.
  const uint32_t streamLength = Field(good, 16);
  // The truncated-stream case matches only the common prefix, since which stream message appears
  // depends on where the cut falls. In both hand-made streams, control word 0x0001 marks the first
  // item as a copy. The first ends after one of the copy's two bytes. The second copy item 0x0F
  // 0x00 names slot 0 with length 15 + 3 = 18, more than the 10 bytes the header promises.
  const Case cases[] = {
      {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 23),
       "KORPACK_Unpack: Block shorter than its header."},
      {"header size 25", withField(good, 12, 25), "KORPACK_Unpack: Wrong header size."},
      {"header size 0", withField(good, 12, 0), "KORPACK_Unpack: Wrong header size."},
      {"stream longer than the block", withField(good, 16, streamLength + 1),
       "KORPACK_Unpack: Stream length does not fit the block."},
      {"stream shorter than its head", withField(good, 16, 3), "KORPACK_Unpack: Stream length does not fit the block."},
      {"truncated block", std::vector<uint8_t>(good.begin(), good.end() - 7),
       "KORPACK_Unpack: Stream length does not fit the block."},
      {"truncated stream", withField(good, 16, streamLength - 7), "KORPACK_Unpack: Stream"},
      {"unpacked length too large", withField(good, 20, 2001), "KORPACK_Unpack: Stream produces less than the unpacked length."},
      {"unpacked length too small", withField(good, 20, 1999), "KORPACK_Unpack: Stream produces more than the unpacked length."},
      {"unpacked length beyond any stream", withField(good, 20, 0xFFFFFFF0u),
       "KORPACK_Unpack: Unpacked length does not fit the stream."},
      {"stored length mismatch", withField(stored, 20, 41), "KORPACK_Unpack: Unpacked length does not fit the stream."},
      {"unknown stream head", withField(good, 24, 7), "KORPACK_Unpack: Unknown stream head."},
      {"stream ends inside a copy item", handMade({0, 0, 0, 0, 0x01, 0x00, 0x0F}, 10), "KORPACK_Unpack: Stream truncated."},
      {"copy past the end", handMade({0, 0, 0, 0, 0x01, 0x00, 0x0F, 0x00}, 10),
       "KORPACK_Unpack: Stream produces more than the unpacked length."},
  };
  // Each case gets its own capture, and its message must be in the last line logged, so a refusal
  // that logs nothing fails the assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture capture;
    EXPECT_FALSE(Unpack(c.block, nullptr));
    ASSERT_FALSE(LogCapture::Lines().empty());
    EXPECT_NE(std::string::npos, LogCapture::Lines().back().find(c.message)) << LogCapture::Lines().back();
  }
}

TEST(KorpackBlock, GivenDestinationMustHoldTheData) {
  const std::vector<uint8_t> block = Pack(MakeSample(SampleKind::kText, 500));
  std::vector<uint8_t> dest(499);
  LogCapture capture;
  // 500 unpacked bytes do not fit 499; the length pointer may be null here because nothing is
  // written through it on this refusal.
  EXPECT_EQ(nullptr, KORPACK_Unpack(block.data(), static_cast<uint32_t>(block.size()), dest.data(), 499, nullptr));
  EXPECT_NE(std::string::npos, LogCapture::Lines().back().find("KORPACK_Unpack: Destination too small."));
}

TEST(KorpackBlock, UnpackLeavesNoBlockBehindOnFailure) {
  std::vector<uint8_t> block = Pack(MakeSample(SampleKind::kText, 2000));
  // Claiming 2500 unpacked bytes while the stream makes 2000 fails only after decoding has begun,
  // so any output block allocated for it must be released again.
  LE32_Put(block.data() + 20, 2500);
  BL_MEMSTATS before{};
  BL_GetMemStats(&before);
  EXPECT_FALSE(Unpack(block, nullptr));
  BL_MEMSTATS after{};
  BL_GetMemStats(&after);
  EXPECT_EQ(before.blocksHeld, after.blocksHeld);
  EXPECT_EQ(before.bytesHeld, after.bytesHeld);
}

// Runs one of the console routines and returns what it printed.
std::string RunConsole(int16_t (*routine)(const char*, const char*), const std::string& in, const std::string& out,
                       int16_t* result) {
  // Stdout is redirected before the routine runs, and the routine's return value is stored before
  // the captured text is handed back.
  testing::internal::CaptureStdout();
  *result = routine(in.c_str(), out.c_str());
  return testing::internal::GetCapturedStdout();
}

class KorpackFiles : public testing::Test, public ScratchFolder {};

TEST_F(KorpackFiles, PackAndUnpackReportOnTheConsole) {
  const std::vector<uint8_t> input = MakeSample(SampleKind::kText, 5000);
  Write("plain.txt", input);
  int16_t result = -1;
  const std::string packText = RunConsole(KORPACK_PackFile, Path("plain.txt"), Path("packed.kp"), &result);
  ASSERT_EQ(0, result);
  const std::vector<uint8_t> packed = ReadBytes("packed.kp");
  // The packed file holds exactly the in-memory block, header included, so a file packed here
  // unpacks through KORPACK_Unpack and back.
  EXPECT_EQ(Pack(input), packed);
  EXPECT_EQ("Loading input file...\nCompressing...\nOld length = 5000 bytes\nNew length = " +
                std::to_string(packed.size()) + " bytes\nSaving output file...\nProcess complete\n",
            packText);

  const std::string unpackText = RunConsole(KORPACK_UnpackFile, Path("packed.kp"), Path("back.txt"), &result);
  ASSERT_EQ(0, result);
  EXPECT_EQ(input, ReadBytes("back.txt"));
  EXPECT_EQ("Loading input file...\nDecompressing...\nOld length = " + std::to_string(packed.size()) +
                " bytes\nNew length = 5000 bytes\nSaving output file...\nProcess complete\n",
            unpackText);
}

// The base file layer may add its own error line to the console; the routine's texts frame it.
void ExpectFramed(const std::string& text, const std::string& first, const std::string& last) {
  EXPECT_EQ(0u, text.find(first)) << text;
  // Guards the substr below against a text shorter than the expected ending.
  ASSERT_GE(text.size(), last.size()) << text;
  EXPECT_EQ(last, text.substr(text.size() - last.size())) << text;
}

TEST_F(KorpackFiles, FailuresAreReported) {
  // Keeps engine log lines from the failing loads and saves out of the test output.
  LogCapture capture;
  int16_t result = 0;
  ExpectFramed(RunConsole(KORPACK_PackFile, Path("missing"), Path("out"), &result), "Loading input file...\n",
               "\nError: Can't load input file!\n");
  EXPECT_EQ(-1, result);
  ExpectFramed(RunConsole(KORPACK_UnpackFile, Path("missing"), Path("out"), &result), "Loading input file...\n",
               "\nError: Can't load input file!\n");
  EXPECT_EQ(-1, result);

  Write("junk.kp", MakeSample(SampleKind::kRandom, 100));
  // Random bytes fail as a block rather than at file load, so the text is exact with no base-layer
  // line, and no output file may be left behind.
  EXPECT_EQ("Loading input file...\nDecompressing...\nError: Decompressing file failed!\n",
            RunConsole(KORPACK_UnpackFile, Path("junk.kp"), Path("out"), &result));
  EXPECT_EQ(-1, result);
  EXPECT_FALSE(Exists("out"));

  Write("plain.txt", MakeSample(SampleKind::kText, 100));
  const std::string noDir = Path("no_such_dir/out");
  // A save into a missing folder fails in the base file layer, which may print its own lines, so
  // only the routine's error line is searched for.
  EXPECT_NE(std::string::npos,
            RunConsole(KORPACK_PackFile, Path("plain.txt"), noDir, &result).find("Error: Can't save file!\n"));
  EXPECT_EQ(-1, result);
  Write("packed.kp", Pack(MakeSample(SampleKind::kText, 100)));
  EXPECT_NE(std::string::npos, RunConsole(KORPACK_UnpackFile, Path("packed.kp"), noDir, &result)
                                   .find("Error: Creating or saving output file!\n"));
  EXPECT_EQ(-1, result);
}

}  // namespace
