// korpack tool: round trips, the console texts, and refused input.
#include <string>

#include "engine/common/src/pack/le32.h"
#include "tests/common/pack/sample_data.h"
#include "tests/tools/tool_run.h"

namespace {

using KorpackTool = ToolTest;

// MakeSample's bytes as a string, for Write and for comparing with Read.
std::string Sample(SampleKind kind, size_t length) {
  const std::vector<uint8_t> bytes = MakeSample(kind, length);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(KorpackTool, HelpAndWrongCommandLines) {
  const ToolResult help = Run(KORPACK_TOOL, {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("korpack pack IN OUT"));
  // No arguments, a missing operand and an unknown command each exit with 2 and the usage text.
  for (std::initializer_list<std::string> args : {std::initializer_list<std::string>{},
                                                  std::initializer_list<std::string>{"pack", "only-one"},
                                                  std::initializer_list<std::string>{"squeeze", "a", "b"}}) {
    const ToolResult wrong = Run(KORPACK_TOOL, args);
    EXPECT_EQ(2, wrong.status);
    EXPECT_NE(std::string::npos, wrong.err.find("usage: korpack"));
  }
}

TEST_F(KorpackTool, RoundTripsWithTheConsoleTexts) {
  const struct {
    const char* name;
    std::string content;
  } inputs[] = {
      {"text", Sample(SampleKind::kText, 40000)},
      {"image", Sample(SampleKind::kImage16, 30000)},
      {"random", Sample(SampleKind::kRandom, 5000)},
      {"empty", ""},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    const std::string in = Write(input.name, input.content);
    const ToolResult pack = Run(KORPACK_TOOL, {"pack", in, Path("packed")});
    ASSERT_EQ(0, pack.status) << pack.err;
    const std::string packed = Read("packed");
    // The word at 16 holds the length of what follows a 24-byte header; even the empty input packs
    // to at least 28 bytes.
    ASSERT_GE(packed.size(), 28u);
    EXPECT_EQ(packed.size() - 24, LE32_Get(packed.data() + 16));
    // Pack reports the input size as the old length and the packed size as the new one; unpack
    // below swaps them.
    EXPECT_EQ("Loading input file...\nCompressing...\nOld length = " + std::to_string(input.content.size()) +
                  " bytes\nNew length = " + std::to_string(packed.size()) +
                  " bytes\nSaving output file...\nProcess complete\n",
              pack.out);
    // The console texts go to stdout only.
    EXPECT_EQ("", pack.err);

    const ToolResult unpack = Run(KORPACK_TOOL, {"unpack", Path("packed"), Path("back")});
    ASSERT_EQ(0, unpack.status) << unpack.err;
    // The restored file must match the input byte for byte, the empty one included.
    EXPECT_TRUE(Read("back") == input.content);
    EXPECT_EQ("Loading input file...\nDecompressing...\nOld length = " + std::to_string(packed.size()) +
                  " bytes\nNew length = " + std::to_string(input.content.size()) +
                  " bytes\nSaving output file...\nProcess complete\n",
              unpack.out);
  }
}

TEST_F(KorpackTool, DamagedInputFailsWithAMessage) {
  ASSERT_EQ(0, Run(KORPACK_TOOL, {"pack", Write("plain", Sample(SampleKind::kText, 3000)), Path("good")}).status);
  const std::string good = Read("good");
  std::string lying = good;
  // The word at 20 holds the unpacked length, here raised from 3000 to 3001 so the stream ends one
  // byte short.
  LE32_Put(lying.data() + 20, 3001);
  const struct {
    const char* what;
    std::string block;
    const char* reason;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 10), "KORPACK_Unpack: Stream length does not fit the block."},
      {"not a block", Sample(SampleKind::kText, 200), "KORPACK_Unpack: Wrong header size."},
      {"lying length", lying, "KORPACK_Unpack: Stream produces less than the unpacked length."},
      {"too short", "KORPACK", "KORPACK_Unpack: Block shorter than its header."},
  };
  // The cut block's stream length exceeds what is left, 200 bytes of plain text carry no valid
  // header, and the 7 bytes of "KORPACK" are shorter than any header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = Run(KORPACK_TOOL, {"unpack", Write("damaged", c.block), Path("out")});
    EXPECT_EQ(1, result.status);
    // A failure shows the console error line on stdout, the unpacker's reason and the tool's own
    // line on stderr, and leaves no output file.
    EXPECT_NE(std::string::npos, result.out.find("Error: Decompressing file failed!\n"));
    EXPECT_NE(std::string::npos, result.err.find(c.reason)) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("korpack: unpacking failed"));
    EXPECT_FALSE(Exists("out"));
  }
  const ToolResult missing = Run(KORPACK_TOOL, {"pack", Path("missing"), Path("out")});
  EXPECT_EQ(1, missing.status);
  // A missing input stops the console texts after the first line.
  EXPECT_EQ("Loading input file...\nError: Can't load input file!\n", missing.out);
  EXPECT_NE(std::string::npos, missing.err.find("korpack: packing failed"));
}

}  // namespace
