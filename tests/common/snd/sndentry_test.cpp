// Sample entries: the header the builder writes, reading within the bytes available, and damaged
// entries refused.
#include "engine/common/src/snd/sndentry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/src/mem.h"
#include "tests/common/log/log_capture.h"
#include "tests/common/snd/riff_builder.h"

namespace {

using riff::Bytes;

// SNDENTRY_Build's entry copied into a vector (the engine block is freed).
Bytes Build(const SNDPCM_BLOCK& sample) {
  // SNDENTRY_Build stores the entry's size in length, and exactly that many bytes are copied
  // below, so a wrong length shows up as a mismatch against the expected bytes.
  uint32_t length = 0;
  void* entry = SNDENTRY_Build(sample, &length);
  EXPECT_NE(nullptr, entry);
  // A null entry has already failed the test through EXPECT_NE; returning an empty vector lets the
  // caller's comparisons fail without reading through a null pointer.
  if (!entry) return {};
  const auto* bytes = static_cast<const uint8_t*>(entry);
  Bytes out(bytes, bytes + length);
  // The engine block is freed only after the copy, so the returned vector stands on its own.
  BL_DebugFreeMem(entry);
  return out;
}

// A hand-made entry: 12 identification bytes, the header fields, then `data`.
Bytes Entry(uint8_t bits, uint8_t channels, uint16_t rate, uint32_t length, const Bytes& data) {
  // Layout used throughout: bits at offset 12, channels at 13, rate as 16 little-endian bits at
  // 14, data length as 32 bits at 16, and the data from offset 20; the read tests below expect
  // SNDENTRY_Read to accept this filler in the first 12 bytes.
  Bytes out(12, 'x');
  out.push_back(bits);
  out.push_back(channels);
  riff::Put16(&out, rate);
  riff::Put32(&out, length);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(SndEntry, BuildWritesTheHeaderAndTheData) {
  const Bytes pcm = riff::Pattern(8);
  const Bytes entry = Build({{16, 2, 22050}, 8, pcm.data()});
  Bytes expected = Entry(16, 2, 22050, 8, pcm);
  // Only the 12 leading bytes differ from a hand-made entry, so this puts the builder's leading
  // bytes in place of the filler.
  std::memcpy(expected.data(), "SNDENTRY\x01\0\0\0", 12);
  EXPECT_EQ(expected, entry);
}

TEST(SndEntry, ReadsFieldsAndPointsIntoTheEntry) {
  const Bytes pcm = riff::Pattern(10);
  Bytes entry = Entry(8, 1, 44100, 10, pcm);
  entry.insert(entry.end(), {1, 2, 3});  // the next entry of a container
  SNDPCM_BLOCK sample{};
  ASSERT_EQ(0, SNDENTRY_Read(entry.data(), entry.size(), &sample));
  EXPECT_EQ(8, sample.format.bitsPerSample);
  EXPECT_EQ(1, sample.format.channels);
  EXPECT_EQ(44100, sample.format.samplesPerSecond);
  EXPECT_EQ(10u, sample.length);
  // The data pointer is the entry's base plus the 20-byte header, not a copy; the read after this
  // passes 30 = 20 + 10 bytes, leaving out the three trailing bytes.
  EXPECT_EQ(entry.data() + 20, sample.data);
  // Exactly the bytes the entry needs are enough.
  EXPECT_EQ(0, SNDENTRY_Read(entry.data(), 30, &sample));
}

TEST(SndEntry, RoundTripsThroughBuildAndRead) {
  const Bytes pcm = riff::Pattern(4000, 3);
  // 65535 is the largest rate the 16-bit rate field holds, so no top bit may be lost.
  const Bytes entry = Build({{16, 1, 65535}, 4000, pcm.data()});
  SNDPCM_BLOCK sample{};
  ASSERT_EQ(0, SNDENTRY_Read(entry.data(), entry.size(), &sample));
  EXPECT_EQ(65535, sample.format.samplesPerSecond);
  EXPECT_EQ(pcm, Bytes(sample.data, sample.data + sample.length));
}

TEST(SndEntry, RefusesDamagedEntries) {
  const Bytes pcm = riff::Pattern(8);
  // Each case passes `available` to SNDENTRY_Read, not the vector size: 19 is one byte short of
  // the 20-byte header, 27 is one short of 20 + 8, and the 0xFFFFFFFF length must be refused even
  // though header plus length exceeds 32 bits.
  const struct {
    const char* what;
    Bytes entry;
    uint64_t available;
    const char* message;
  } cases[] = {
      {"shorter than the header", Entry(8, 1, 8000, 0, {}), 19, "SNDENTRY_Read: Entry shorter than its header."},
      {"data past the available bytes", Entry(8, 1, 8000, 8, pcm), 27,
       "SNDENTRY_Read: PCM data runs past the end of the entry."},
      {"length near 4 GB", Entry(8, 1, 8000, 0xFFFFFFFF, pcm), 28,
       "SNDENTRY_Read: PCM data runs past the end of the entry."},
      {"24 bits", Entry(24, 1, 8000, 6, pcm), 28, "SNDENTRY_Read: 24 bits per sample; only 8 and 16 are supported."},
      {"no channels", Entry(8, 0, 8000, 8, pcm), 28,
       "SNDENTRY_Read: 0 channels; only 1 (mono) and 2 (stereo) are supported."},
      {"rate 0", Entry(8, 1, 0, 8, pcm), 28,
       "SNDENTRY_Read: Sample rate of 0 Hz; the sample header holds 1 to 65535 Hz."},
      {"no data", Entry(8, 1, 8000, 0, pcm), 28, "SNDENTRY_Read: No PCM data."},
      {"half a frame", Entry(16, 2, 8000, 6, pcm), 28,
       "SNDENTRY_Read: PCM data of 6 bytes is not a whole number of 4-byte frames."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    // The nonzero format and the length 77 act as sentinels, so a read that writes part of the
    // block before failing is caught.
    SNDPCM_BLOCK sample{{1, 1, 1}, 77, nullptr};
    EXPECT_EQ(-1, SNDENTRY_Read(c.entry.data(), c.available, &sample));
    ASSERT_EQ(1u, LogCapture::Lines().size());
    EXPECT_EQ(c.message, LogCapture::Lines()[0]);
    EXPECT_EQ(77u, sample.length);  // untouched on failure
  }
}

TEST(SndEntry, BuildRefusesWhatNoSampleCanHold) {
  LogCapture log;
  const Bytes pcm = riff::Pattern(3);
  uint32_t length = 0;
  // 3 bytes of 16-bit mono are one and a half 2-byte frames; the second call has 1-byte frames, so
  // only its null pointer is at fault, and each call logs one line in order.
  EXPECT_EQ(nullptr, SNDENTRY_Build({{16, 1, 8000}, 3, pcm.data()}, &length));
  EXPECT_EQ(nullptr, SNDENTRY_Build({{8, 1, 8000}, 3, nullptr}, &length));
  ASSERT_EQ(2u, LogCapture::Lines().size());
  EXPECT_EQ("SNDENTRY_Build: PCM data of 3 bytes is not a whole number of 2-byte frames.", LogCapture::Lines()[0]);
  EXPECT_EQ("SNDENTRY_Build: No data.", LogCapture::Lines()[1]);
}

}  // namespace
