// WAV files: PCM data found among chunks in any order, the extensible PCM format, the writer's exact
// bytes, round trips through writer and reader, and damaged or unsupported files refused.
#include "engine/common/src/snd/wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/src/mem.h"
#include "tests/common/log/log_capture.h"
#include "tests/common/snd/riff_builder.h"

namespace {

using riff::Bytes;
using riff::Chunk;
using riff::Fmt;

// Parses an image; the result, and on success the PCM block (pointing into `image`).
int16_t Parse(const Bytes& image, SNDPCM_BLOCK* pcm) {
  // The size is narrowed to 32 bits for WAV_Parse; every image in these tests is far below that.
  return WAV_Parse(image.data(), static_cast<uint32_t>(image.size()), pcm);
}

// A copy of the bytes the block points to; pcm.data points into the parsed image, so the image
// must still be alive here.
Bytes DataOf(const SNDPCM_BLOCK& pcm) { return Bytes(pcm.data, pcm.data + pcm.length); }

// WAV_Build's image copied into a vector (the engine block is freed).
Bytes Build(const SNDPCM_BLOCK& pcm) {
  uint32_t length = 0;
  // WAV_Build reports the image size through length; the engine block is freed once copied, and on
  // null an empty vector lets the caller's checks fail.
  void* image = WAV_Build(pcm, &length);
  EXPECT_NE(nullptr, image);
  if (!image) return {};
  const auto* bytes = static_cast<const uint8_t*>(image);
  Bytes out(bytes, bytes + length);
  BL_DebugFreeMem(image);
  return out;
}

TEST(WavParse, FindsFormatAndDataAmongOtherChunks) {
  const Bytes samples = riff::Pattern(7);  // odd: the data chunk carries a pad byte
  // The data chunk comes before the fmt chunk and unknown chunks surround both, so the parser has
  // to walk every chunk rather than expect a fixed order.
  const Bytes image = riff::Wave({Chunk("LIST", Bytes(9, 'i')), Chunk("data", samples),
                                  Chunk("fmt ", Fmt(1, 1, 11025, 8)), Chunk("cue ", Bytes(4, 0))});
  SNDPCM_BLOCK pcm{};
  ASSERT_EQ(0, Parse(image, &pcm));
  EXPECT_EQ(8, pcm.format.bitsPerSample);
  EXPECT_EQ(1, pcm.format.channels);
  EXPECT_EQ(11025, pcm.format.samplesPerSecond);
  EXPECT_EQ(samples, DataOf(pcm));
  // 12 bytes of RIFF head and form type, 8 + 10 for the LIST chunk (9 bytes plus its pad byte),
  // then the 8-byte data chunk header: the data starts at offset 38.
  EXPECT_EQ(image.data() + 12 + 8 + 10 + 8, pcm.data);
}

TEST(WavParse, TakesExtensiblePcmAndALongerFmtChunk) {
  const Bytes samples = riff::Pattern(16);
  // A 40-byte fmt chunk with tag 0xFFFE whose sub-format tag is 1 must be read as plain PCM.
  const Bytes extensible =
      riff::Wave({Chunk("fmt ", riff::FmtExtensible(2, 48000, 16, 16, 1)), Chunk("data", samples)});
  SNDPCM_BLOCK pcm{};
  ASSERT_EQ(0, Parse(extensible, &pcm));
  EXPECT_EQ(16, pcm.format.bitsPerSample);
  EXPECT_EQ(2, pcm.format.channels);
  EXPECT_EQ(48000, pcm.format.samplesPerSecond);
  EXPECT_EQ(samples, DataOf(pcm));

  // An 18-byte fmt chunk: the parser must take the first 16 bytes and accept the rest.
  Bytes longFmt = Fmt(1, 2, 22050, 8);
  longFmt.insert(longFmt.end(), {0, 0});  // cbSize 0, as some writers add it
  const Bytes withCbSize = riff::Wave({Chunk("fmt ", longFmt), Chunk("data", samples)});
  // pcm is reused from the first parse, so the comparison checks that a second successful parse
  // overwrites it.
  ASSERT_EQ(0, Parse(withCbSize, &pcm));
  EXPECT_EQ(samples, DataOf(pcm));
}

TEST(WavParse, IgnoresBytesAfterTheRiffData) {
  Bytes image = riff::PcmWave(1, 8000, 8, riff::Pattern(4));
  // Eight bytes past the RIFF size that look like a chunk header of 0xFFFFFFFF bytes; the parser
  // must stop at the RIFF size and not read them as a chunk.
  image.insert(image.end(), {'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF});
  SNDPCM_BLOCK pcm{};
  ASSERT_EQ(0, Parse(image, &pcm));
  EXPECT_EQ(4u, pcm.length);
}

TEST(WavBuild, WritesThePlainHeader) {
  const Bytes samples = {0x80, 0x7F, 0x01};
  const Bytes image = Build({{8, 1, 11025}, 3, samples.data()});
  // The pad byte after the 3 data bytes counts in the RIFF size but not in the data chunk's size
  // of 3; 11025 is 0x2B11, written low byte first, and with one 8-bit channel the byte rate equals
  // the sample rate and the block align is 1.
  const Bytes expected = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',                  // 44 + 3 + pad - 8
                          'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x11, 0x2B, 0, 0,    // PCM, mono, 11025
                          0x11, 0x2B, 0, 0, 1, 0, 8, 0,                                     // bytes/s, align, bits
                          'd', 'a', 't', 'a', 3, 0, 0, 0, 0x80, 0x7F, 0x01, 0};             // data and pad
  EXPECT_EQ(expected, image);
}

TEST(WavBuild, RoundTripsEveryFormat) {
  // The lengths are whole frames of 1, 2, 2, 4 and 4 bytes; 101 is odd, so that case also passes
  // through a pad byte, and the rates 65535 and 1 are the ends of the accepted range.
  const struct {
    uint8_t bits, channels;
    uint16_t rate;
    size_t length;
  } cases[] = {{8, 1, 8000, 101}, {8, 2, 22050, 200}, {16, 1, 44100, 300}, {16, 2, 65535, 4000}, {16, 2, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.bits} << " bits, " << int{c.channels} << " channels");
    // Seeding with the rate gives each case a different byte pattern.
    const Bytes samples = riff::Pattern(c.length, c.rate);
    const Bytes image = Build({{c.bits, c.channels, c.rate}, static_cast<uint32_t>(samples.size()), samples.data()});
    SNDPCM_BLOCK pcm{};
    ASSERT_EQ(0, Parse(image, &pcm));
    EXPECT_EQ(c.bits, pcm.format.bitsPerSample);
    EXPECT_EQ(c.channels, pcm.format.channels);
    EXPECT_EQ(c.rate, pcm.format.samplesPerSecond);
    EXPECT_EQ(samples, DataOf(pcm));
  }
}

TEST(WavBuild, RefusesWhatNoSampleCanHold) {
  LogCapture log;
  const Bytes samples = riff::Pattern(6);
  uint32_t length = 0;
  // The cases fail, in order, on the bit depth, on 6 bytes not filling 4-byte stereo frames, on a
  // zero length and on a null pointer; the null pointer logs a different message from the zero
  // length.
  const SNDPCM_BLOCK cases[] = {{{24, 1, 8000}, 6, samples.data()},
                                {{16, 2, 8000}, 6, samples.data()},
                                {{8, 1, 8000}, 0, samples.data()},
                                {{8, 1, 8000}, 6, nullptr}};
  for (const SNDPCM_BLOCK& pcm : cases) EXPECT_EQ(nullptr, WAV_Build(pcm, &length));
  ASSERT_EQ(4u, LogCapture::Lines().size());
  EXPECT_EQ("WAV_Build: 24 bits per sample; only 8 and 16 are supported.", LogCapture::Lines()[0]);
  EXPECT_EQ("WAV_Build: PCM data of 6 bytes is not a whole number of 4-byte frames.", LogCapture::Lines()[1]);
  EXPECT_EQ("WAV_Build: No PCM data.", LogCapture::Lines()[2]);
  EXPECT_EQ("WAV_Build: No data.", LogCapture::Lines()[3]);
}

// The first `count` bytes of `bytes`.
Bytes Prefix(const Bytes& bytes, size_t count) {
  // count must not exceed bytes.size(); the cast turns it into an iterator offset.
  return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(count));
}

Bytes Plain(const Bytes& fmt, const Bytes& data = riff::Pattern(8)) {
  return riff::Wave({Chunk("fmt ", fmt), Chunk("data", data)});
}

TEST(WavParse, RefusesDamagedAndUnsupportedFiles) {
  // good is 52 bytes: 12 of RIFF head, 24 of fmt chunk and 16 of data chunk, so its RIFF size is
  // 44.
  const Bytes good = Plain(Fmt(1, 2, 8000, 16));
  Bytes notRiff = good;
  notRiff[0] = 'X';
  Bytes notWave = good;
  // Offset 8 is the first byte of the form type, so this keeps RIFF but changes WAVE.
  notWave[8] = 'A';
  // Dropping the last byte leaves 51 bytes, too few for the RIFF size of 44 plus the 8-byte head.
  const Bytes cut = Prefix(good, good.size() - 1);
  // In the table, 264 bits and 258 channels have low bytes of 8 and 2, so the whole 16-bit fields
  // must be checked; the 24-bit and 3-channel cases carry 9 data bytes, whole frames for them, so
  // only the format is at fault; and the chunk id holding byte 0x01 is logged with '?' in its
  // place.
  const struct {
    const char* what;
    Bytes image;
    const char* message;
  } cases[] = {
      {"too short for a RIFF head", Prefix(good, 11), "WAV_Parse: Not a RIFF WAVE file."},
      {"not RIFF", notRiff, "WAV_Parse: Not a RIFF WAVE file."},
      {"RIFF of another form", notWave, "WAV_Parse: Not a RIFF WAVE file."},
      {"file cut short", cut, "WAV_Parse: RIFF size of 44 bytes runs past the end of the 51-byte file."},
      {"RIFF size far too large", riff::Wave({Chunk("fmt ", Fmt(1, 1, 8000, 8))}, 0xFFFFFFFF),
       "WAV_Parse: RIFF size of 4294967295 bytes runs past the end of the 36-byte file."},
      {"data chunk running past the end",
       riff::Wave({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", Bytes(4, 1), 5)}),
       "WAV_Parse: Chunk 'data' of 5 bytes runs past the end of the file."},
      {"chunk size near 4 GB",
       riff::Wave({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("da\x01" "a", Bytes(4, 1), 0xFFFFFFF8)}),
       "WAV_Parse: Chunk 'da?a' of 4294967288 bytes runs past the end of the file."},
      {"no fmt chunk", riff::Wave({Chunk("data", Bytes(4, 1))}), "WAV_Parse: No fmt chunk."},
      {"no data chunk", riff::Wave({Chunk("fmt ", Fmt(1, 1, 8000, 8))}), "WAV_Parse: No data chunk."},
      {"two fmt chunks", riff::Wave({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("fmt ", Fmt(1, 1, 8000, 8)),
                                     Chunk("data", Bytes(4, 1))}),
       "WAV_Parse: More than one 'fmt ' chunk."},
      {"two data chunks", riff::Wave({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", Bytes(4, 1)),
                                      Chunk("data", Bytes(4, 1))}),
       "WAV_Parse: More than one 'data' chunk."},
      {"fmt chunk too short", Plain(Prefix(Fmt(1, 1, 8000, 8), 14)),
       "WAV_Parse: fmt chunk of 14 bytes; it needs at least 16."},
      {"ADPCM", Plain(Fmt(2, 1, 8000, 4, 256)),
       "WAV_Parse: Compressed or non-PCM WAV data (format tag 2) is not supported; only PCM."},
      {"float", Plain(Fmt(3, 1, 8000, 32)),
       "WAV_Parse: Compressed or non-PCM WAV data (format tag 3) is not supported; only PCM."},
      {"extensible float", Plain(riff::FmtExtensible(2, 8000, 16, 16, 3)),
       "WAV_Parse: Extensible WAV data whose sub-format is not PCM is not supported; only PCM."},
      {"extensible fmt too short", Plain(Prefix(riff::FmtExtensible(2, 8000, 16, 16, 1), 36)),
       "WAV_Parse: Extensible fmt chunk shorter than 40 bytes."},
      {"extensible with fewer valid bits", Plain(riff::FmtExtensible(1, 8000, 16, 12, 1)),
       "WAV_Parse: 12 valid bits in 16-bit samples are not supported."},
      {"24 bits", Plain(Fmt(1, 1, 8000, 24), riff::Pattern(9)),
       "WAV_Parse: 24 bits per sample; only 8 and 16 are supported."},
      {"264 bits (8 in its low byte)", Plain(Fmt(1, 1, 8000, 264, 1)),
       "WAV_Parse: 264 bits per sample; only 8 and 16 are supported."},
      {"3 channels", Plain(Fmt(1, 3, 8000, 8), riff::Pattern(9)),
       "WAV_Parse: 3 channels; only 1 (mono) and 2 (stereo) are supported."},
      {"258 channels (2 in its low byte)", Plain(Fmt(1, 258, 8000, 8, 2)),
       "WAV_Parse: 258 channels; only 1 (mono) and 2 (stereo) are supported."},
      {"rate above 16 bits", Plain(Fmt(1, 1, 96000, 8)),
       "WAV_Parse: Sample rate of 96000 Hz; the sample header holds 1 to 65535 Hz."},
      {"rate 0", Plain(Fmt(1, 1, 0, 8)), "WAV_Parse: Sample rate of 0 Hz; the sample header holds 1 to 65535 Hz."},
      {"block align off", Plain(Fmt(1, 2, 8000, 16, 2)),
       "WAV_Parse: Block align of 2 bytes does not fit 2 channels of 16 bits."},
      {"no samples", Plain(Fmt(1, 1, 8000, 8), {}), "WAV_Parse: No PCM data."},
      {"half a frame at the end", Plain(Fmt(1, 2, 8000, 16), riff::Pattern(6)),
       "WAV_Parse: PCM data of 6 bytes is not a whole number of 4-byte frames."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    // Sentinels in format and length; the length must still be 77 after any refusal.
    SNDPCM_BLOCK pcm{{1, 1, 1}, 77, nullptr};
    EXPECT_EQ(-1, Parse(c.image, &pcm));
    // Every refusal logs exactly one line, so a check that logs twice or not at all fails here.
    ASSERT_EQ(1u, LogCapture::Lines().size());
    EXPECT_EQ(c.message, LogCapture::Lines()[0]);
    EXPECT_EQ(77u, pcm.length);  // untouched on failure
  }
}

}  // namespace
