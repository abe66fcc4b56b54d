// sampletool: WAV files to a sound library and back with identical samples, sample entry files, the
// listing, and damaged or unsupported input refused without touching the output.
#include <string>
#include <vector>

#include "engine/common/src/pack/le32.h"
#include "tests/common/snd/riff_builder.h"
#include "tests/tools/bcf_image.h"
#include "tests/tools/tool_run.h"

namespace {

using riff::Bytes;

using SampleTool = ToolTest;

// Converts raw bytes to a std::string so they compare directly with what Read returns.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Three sounds: 8-bit mono of odd length, 16-bit stereo, and 16-bit mono written by another tool
// (extensible format, a LIST chunk before the format).
struct Sound {
  const char* file;
  uint32_t bits, channels, rate;
  // The bare PCM bytes; the listing's bytes column and the extracted WAV must match these.
  Bytes samples;
  // The complete WAV file written to disk; for bell.wav it differs from a plain PCM WAV of the
  // same samples.
  Bytes image;
};

std::vector<Sound> Sounds() {
  // click.wav's 5513 bytes give an odd byte count. step.wav's 17640 bytes are 4410 stereo 16-bit
  // frames. bell.wav uses 65535 Hz, the highest rate the sample header accepts.
  std::vector<Sound> sounds = {{"click.wav", 8, 1, 11025, riff::Pattern(5513, 1), {}},
                               {"step.wav", 16, 2, 44100, riff::Pattern(17640, 2), {}},
                               {"bell.wav", 16, 1, 65535, riff::Pattern(2000, 3), {}}};
  sounds[0].image = riff::PcmWave(1, 11025, 8, sounds[0].samples);
  sounds[1].image = riff::PcmWave(2, 44100, 16, sounds[1].samples);
  // The 26-byte LIST chunk comes before "fmt ", so the parser has to search for chunks and not
  // assume a fixed order. Extraction later yields a plain PCM WAV, without the LIST chunk or the
  // extensible format.
  sounds[2].image = riff::Wave({riff::Chunk("LIST", Bytes(26, 'i')),
                                riff::Chunk("fmt ", riff::FmtExtensible(1, 65535, 16, 16, 1)),
                                riff::Chunk("data", sounds[2].samples)});
  return sounds;
}

TEST_F(SampleTool, WavToLibraryToWavKeepsTheSamples) {
  const std::vector<Sound> sounds = Sounds();
  for (const Sound& sound : sounds) Write(sound.file, sound.image);
  const ToolResult build =
      Run(SAMPLE_TOOL, {"library", Path("fx.bcf"), Path(sounds[0].file), Path(sounds[1].file), Path(sounds[2].file)});
  ASSERT_EQ(0, build.status) << build.err;

  // One entry per file, in order, each exactly the entry file of that WAV.
  const std::vector<std::string> entries = BcfEntries(Read("fx.bcf"));
  ASSERT_EQ(sounds.size(), entries.size());
  for (size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(sounds[i].file);
    // Converting one WAV alone must give exactly the bytes the library stored for it. This ties
    // the "entry" and "library" commands to one encoding.
    ASSERT_EQ(0, Run(SAMPLE_TOOL, {"entry", Path(sounds[i].file), Path("one.smp")}).status);
    EXPECT_EQ(Read("one.smp"), entries[i]);

    ASSERT_EQ(0, Run(SAMPLE_TOOL, {"extract", Path("fx.bcf"), std::to_string(i), Path("back.wav")}).status);
    // Written back as a plain PCM WAV: the same samples, the same format.
    const Sound& s = sounds[i];
    // Compared with a freshly built plain PCM WAV, so even bell.wav comes back in the standard
    // layout.
    EXPECT_EQ(Text(riff::PcmWave(s.channels, s.rate, s.bits, s.samples)), Read("back.wav"));
  }

  const ToolResult list = Run(SAMPLE_TOOL, {"list", Path("fx.bcf")});
  ASSERT_EQ(0, list.status) << list.err;
  // Duration is bytes / (bits/8 · channels) / rate in whole milliseconds, cut off. For example,
  // 17640 / 4 / 44100 = 100 ms, and 2000 / 2 / 65535 ≈ 15.26 gives 15.
  EXPECT_EQ("entries: 3\n"
            " index  bits  channels   rate      bytes    duration\n"
            "     0     8         1  11025       5513      500 ms\n"
            "     1    16         2  44100      17640      100 ms\n"
            "     2    16         1  65535       2000       15 ms\n",
            list.out);
}

TEST_F(SampleTool, SampleEntryFileLayoutAndBackToWav) {
  // 8 bytes of 16-bit stereo make two frames.
  const Bytes samples = riff::Pattern(8, 5);
  ASSERT_EQ(0, Run(SAMPLE_TOOL, {"entry", Write("in.wav", riff::PcmWave(2, 22050, 16, samples)), Path("s.smp")})
                   .status);
  const std::string entry = Read("s.smp");
  ASSERT_EQ(28u, entry.size());
  EXPECT_EQ(16, entry[12]);
  EXPECT_EQ(2, entry[13]);
  // The 32-bit read at 14 also covers bytes 16–17 of the byte-count field, so the mask keeps only
  // the two rate bytes.
  EXPECT_EQ(22050u, LE32_Get(entry.data() + 14) & 0xFFFF);
  EXPECT_EQ(8u, LE32_Get(entry.data() + 16));
  EXPECT_EQ(Text(samples), entry.substr(20));

  ASSERT_EQ(0, Run(SAMPLE_TOOL, {"towav", Path("s.smp"), Path("out.wav")}).status);
  EXPECT_EQ(Text(riff::PcmWave(2, 22050, 16, samples)), Read("out.wav"));
}

TEST_F(SampleTool, RefusedInputLeavesTheOutputAlone) {
  // good.wav comes before the bad input in the "compressed" case, so one usable input must not let
  // the tool start writing out.
  const std::string good = Write("good.wav", riff::PcmWave(1, 8000, 8, riff::Pattern(100)));
  Bytes adpcm = riff::Wave({riff::Chunk("fmt ", riff::Fmt(2, 1, 8000, 4, 256)), riff::Chunk("data", Bytes(256, 1))});
  Write("adpcm.wav", adpcm);
  const Bytes full = riff::PcmWave(2, 8000, 16, riff::Pattern(400));
  // A PCM WAV with a 16-byte fmt chunk and 400 sample bytes is 444 bytes. Its RIFF size therefore
  // counts 436 bytes after the 8-byte RIFF header, and cutting 10 bytes leaves the 434-byte file
  // named in the message.
  Write("cut.wav", Bytes(full.begin(), full.end() - 10));
  Write("24bit.wav", riff::PcmWave(1, 8000, 24, riff::Pattern(30)));
  Write("fast.wav", riff::PcmWave(1, 96000, 16, riff::Pattern(30)));
  // Not RIFF at all, so it is refused before any chunk is parsed.
  Write("text.wav", "just some text");
  const struct {
    const char* what;
    std::initializer_list<std::string> args;
    std::vector<std::string> messages;
  } cases[] = {
      {"compressed", {"library", Path("out"), good, Path("adpcm.wav")},
       {"WAV_Parse: Compressed or non-PCM WAV data (format tag 2) is not supported; only PCM.",
        "adpcm.wav is not a usable PCM WAV file"}},
      {"cut short", {"entry", Path("cut.wav"), Path("out")},
       {"WAV_Parse: RIFF size of 436 bytes runs past the end of the 434-byte file."}},
      {"24 bits", {"entry", Path("24bit.wav"), Path("out")},
       {"WAV_Parse: 24 bits per sample; only 8 and 16 are supported."}},
      {"96 kHz", {"entry", Path("fast.wav"), Path("out")},
       {"WAV_Parse: Sample rate of 96000 Hz; the sample header holds 1 to 65535 Hz."}},
      {"not a WAV file", {"entry", Path("text.wav"), Path("out")}, {"WAV_Parse: Not a RIFF WAVE file."}},
      {"missing", {"library", Path("out"), Path("none.wav")}, {"cannot read"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewritten before each case, so a failed case cannot hide the next one's overwrite.
    Write("out", "kept");
    const ToolResult result = Run(SAMPLE_TOOL, c.args);
    EXPECT_EQ(1, result.status);
    for (const std::string& message : c.messages) {
      EXPECT_NE(std::string::npos, result.err.find(message)) << result.err;
    }
    EXPECT_EQ("kept", Read("out"));
  }
}

TEST_F(SampleTool, DamagedLibrariesAndEntries) {
  const std::string a = Write("a.wav", riff::PcmWave(1, 8000, 8, riff::Pattern(10)));
  const std::string b = Write("b.wav", riff::PcmWave(1, 8000, 8, riff::Pattern(30)));
  ASSERT_EQ(0, Run(SAMPLE_TOOL, {"library", Path("fx.bcf"), a, b}).status);
  // Entry 0 claims more data than lies before the end of the data part.
  std::string library = Read("fx.bcf");
  // Going by the entry layout checked above, byte 16 of an entry holds its byte count. Entry 0
  // starting at byte 4 puts that field at 20, and it now claims 1000 bytes instead of 10.
  LE32_Put(library.data() + 4 + 16, 1000);
  Write("damaged.bcf", library);
  const ToolResult list = Run(SAMPLE_TOOL, {"list", Path("damaged.bcf")});
  EXPECT_EQ(1, list.status);
  EXPECT_NE(std::string::npos, list.err.find("SNDENTRY_Read: PCM data runs past the end of the entry.")) << list.err;
  EXPECT_NE(std::string::npos, list.err.find("entry 0 is not a usable sample entry")) << list.err;
  // The listing goes on past the bad entry: entry 1 still prints, and the status is 1. Its 30
  // bytes at 8000 Hz are 3.75 ms, shown as 3.
  EXPECT_NE(std::string::npos, list.out.find("     1     8         1   8000         30        3 ms\n")) << list.out;

  const ToolResult extract = Run(SAMPLE_TOOL, {"extract", Path("damaged.bcf"), "0", Path("out.wav")});
  EXPECT_EQ(1, extract.status);
  // A damaged entry must not leave a partly written WAV behind.
  EXPECT_FALSE(Exists("out.wav"));

  const struct {
    const char* what;
    std::initializer_list<std::string> args;
    const char* message;
  } cases[] = {
      {"no such entry", {"extract", Path("fx.bcf"), "2", Path("out.wav")},
       "the sound library has no entry 2 (it has 2)"},
      {"not an index", {"extract", Path("fx.bcf"), "-1", Path("out.wav")}, "not an index: -1"},
      {"not a container", {"list", Write("text.bcf", "xy")}, "cannot load the sound library"},
      {"sample file cut short", {"towav", Write("cut.smp", library.substr(4, 25)), Path("out.wav")},
       "is not a usable sample entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = Run(SAMPLE_TOOL, c.args);
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    EXPECT_FALSE(Exists("out.wav"));
  }
}

TEST_F(SampleTool, HelpAndWrongCommandLines) {
  const ToolResult help = Run(SAMPLE_TOOL, {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("sampletool library OUT.bcf IN.wav..."));
  // Status 2 marks a wrong command line: no arguments, a library without inputs, or an unknown
  // command.
  EXPECT_EQ(2, Run(SAMPLE_TOOL, {}).status);
  EXPECT_EQ(2, Run(SAMPLE_TOOL, {"library", Path("only.bcf")}).status);
  EXPECT_EQ(2, Run(SAMPLE_TOOL, {"mix", "a", "b"}).status);
}

}  // namespace
