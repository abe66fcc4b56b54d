// Every format tool refuses an output that names one of its inputs (or its other output), under
// any spelling the engine's file calls resolve to the same file, and leaves that file as it was.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/snd/riff_builder.h"
#include "tests/tools/tool_run.h"

namespace {

// The cases start the font tool on a copy of this system font, so SetUp needs the file to exist:
// std::filesystem::copy_file throws when it is missing.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SameFile : public ToolTest {
 protected:
  // Inputs the cases below name; each tool refuses before it reads them, so their content only has
  // to be recognisable.
  void SetUp() override {
    // Every case compares its kept input byte for byte before and after the run, so each input
    // here only needs distinct content.
    Write("a.txt", "the only copy of a text\n");
    Write("w.wav", riff::PcmWave(1, 8000, 8, riff::Pattern(64)));
    Write("pic.png", "a picture");
    Write("g.gro", "a graphic");
    Write("lib.bcf", "a library");
    // copy_file also throws if font.ttf already exists in the scratch folder.
    std::filesystem::copy_file(kFont, Path("font.ttf"));
    std::filesystem::create_directories(Path("src"));
    // The packet tool case reaches this file as "data.bin" after -C src, so the tool must resolve
    // relative names against the -C folder before comparing them.
    Write("src/data.bin", "packet content");
  }
};

TEST_F(SameFile, OutputsNamingAnInputAreRefusedAndTheInputIsKept) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* kept;  // the input the output named
  };
  // dotted + "a.txt" gives "<scratch>/./a.txt": a different string that resolves to the same file.
  const std::string dotted = Path(".") + "/";
  // Each output spells the input differently: the same path, a "./" step, a "src/.." detour, or
  // different letter case (A.TXT, W.wav). Each of these spellings must be recognised as that same
  // file.
  const Case cases[] = {
      {KORPACK_TOOL, {"pack", Path("a.txt"), dotted + "a.txt"}, "a.txt"},
      {KORPACK_TOOL, {"unpack", Path("a.txt"), Path("A.TXT")}, "a.txt"},  // case folded onto a.txt
      {BCF_TOOL, {"build", Path("a.txt"), Path("w.wav"), Path("a.txt")}, "a.txt"},
      {BCF_TOOL, {"extract", Path("lib.bcf"), "0", Path("src/../lib.bcf")}, "lib.bcf"},
      {BCF_TOOL, {"tcf-build", Path("a.txt"), Path("a.txt")}, "a.txt"},
      {SAMPLE_TOOL, {"entry", Path("w.wav"), Path("W.wav")}, "w.wav"},
      {SAMPLE_TOOL, {"library", Path("w.wav"), Path("w.wav")}, "w.wav"},
      {SAMPLE_TOOL, {"extract", Path("lib.bcf"), "0", Path("lib.bcf")}, "lib.bcf"},
      {SAMPLE_TOOL, {"towav", Path("w.wav"), Path("w.wav")}, "w.wav"},
      {GRO_TOOL, {"togro", Path("pic.png"), Path("pic.png")}, "pic.png"},
      {GRO_TOOL, {"topng", Path("g.gro"), dotted + "g.gro"}, "g.gro"},
      {GRO_TOOL, {"lib", Path("pic.png"), "--16", Path("pic.png")}, "pic.png"},
      {FONT_TOOL, {Path("font.ttf"), "12", Path("font.ttf"), Path("f.txt")}, "font.ttf"},
      {FONT_TOOL, {Path("font.ttf"), "12", Path("f.bcf"), Path("font.ttf")}, "font.ttf"},
      {PACKET_TOOL, {"-C", Path("src"), "build", "data.bin", "data.bin"}, "src/data.bin"},
      {PACKET_TOOL, {"config", Path("lib.bcf"), Path("lib.bcf")}, "lib.bcf"},
  };
  for (const Case& c : cases) {
    const std::string before = Read(c.kept);
    // args[0] and args[1] are enough to tell most cases apart in a failure message.
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0] + " " + c.args[1]);
    const ToolResult refused = Run(c.program, c.args);
    EXPECT_EQ(1, refused.status) << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("are the same file")) << refused.err;
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure prints only the file's name and not its
    // content, which for the font is binary.
    EXPECT_TRUE(before == Read(c.kept)) << c.kept << " was changed";
  }
}

TEST_F(SameFile, FonttoolKeepsItsLibraryApartFromItsDescription) {
  // The library and description outputs name one new file, once plainly and once through "./". So
  // the clash is between the two outputs, not with an input.
  const ToolResult result = Run(FONT_TOOL, {Path("font.ttf"), "12", Path("f.bcf"), Path("./f.bcf")});
  EXPECT_EQ(1, result.status);
  EXPECT_NE(std::string::npos, result.err.find("are the same file")) << result.err;
  // f.bcf must not exist at all, so the refusal has to come before either output is written.
  EXPECT_FALSE(Exists("f.bcf"));
}

TEST_F(SameFile, PacketUnpackNeverRestoresAFileOverThePacket) {
  // Path("data.pak") is absolute, so the packet lands in the scratch root even though -C moves
  // name resolution into src.
  ASSERT_EQ(0, Run(PACKET_TOOL, {"-C", Path("src"), "build", Path("data.pak"), "data.bin"}).status);
  std::filesystem::create_directories(Path("dest"));
  // Renaming the packet to dest/data.bin means unpacking into dest would restore data.bin on top
  // of the packet being read.
  std::filesystem::rename(Path("data.pak"), Path("dest/data.bin"));
  const std::string packet = Read("dest/data.bin");
  const ToolResult result = Run(PACKET_TOOL, {"unpack", Path("dest/data.bin"), Path("dest")});
  EXPECT_EQ(1, result.status);
  EXPECT_NE(std::string::npos, result.err.find("are the same file")) << result.err;
  EXPECT_TRUE(packet == Read("dest/data.bin")) << "the packet was changed";
}

}  // namespace
