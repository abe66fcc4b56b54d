// fonttool as a program: usage, bad input, and a font it writes that the engine loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/gfx/src/txt/korfont.h"
#include "tests/txt/font_fixture.h"

namespace {

// Every test that runs the tool on a real font reads the file at this fixed path.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Runs the built tool through the shell and collects its exit status, standard output and standard
// error from files in the scratch folder.
class FonttoolTest : public ::testing::Test {
 protected:
  struct Result {
    int status;
    std::string out, err;
  };
  // Runs fonttool with the arguments (already quoted for the shell where needed).
  Result Run(const std::string& arguments) const {
    // All three capture files have fixed names, so each Run overwrites the previous run's results.
    const std::string out = folder.File("out.txt"), err = folder.File("err.txt"), rc = folder.File("rc.txt");
    // FONTTOOL is a compile-time definition naming the program. The trailing "echo $?" writes the
    // tool's own status to rc, and the shell then exits with echo's status, which is why system()
    // itself is expected to return 0.
    const std::string command =
        std::string(FONTTOOL) + " " + arguments + " >" + out + " 2>" + err + "; echo $? >" + rc;
    EXPECT_EQ(std::system(command.c_str()), 0);
    // atoi reads the digits and stops at the newline echo writes; an empty rc file gives 0.
    return Result{std::atoi(Read(rc).c_str()), Read(out), Read(err)};
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file unchanged; a file that cannot be opened gives an empty string, which
    // the bad-input test takes to mean no library was written.
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  CollectedLog log;
  ScratchFolder folder;
};

TEST_F(FonttoolTest, HelpAndWrongCommandLines) {
  Result help = Run("--help");
  EXPECT_EQ(help.status, 0);
  // --help prints usage on standard output with status 0; a wrong number of arguments gives status
  // 2 and usage on standard error.
  EXPECT_NE(help.out.find("usage: fonttool FONT.ttf PIXELS OUT.bcf OUT.txt"), std::string::npos);
  Result wrong = Run("only two");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("usage:"), std::string::npos);
}

TEST_F(FonttoolTest, BadInputIsReportedAndWritesNothing) {
  struct Case {
    std::string font, pixels, message;
  };
  const std::string notAFont = folder.File("not-a-font.ttf");
  std::ofstream(notAFont) << "plain text";
  // A missing file, a file that is not a font, a size that is not a number and a size below the
  // allowed range must each end with status 1 and their message.
  for (const Case& c : {Case{folder.File("missing.ttf"), "12", "fonttool: cannot read the font"},
                        Case{notAFont, "12", "fonttool: cannot read the font"},
                        Case{kDejaVu, "twelve", "fonttool: not a pixel size: twelve"},
                        Case{kDejaVu, "2", "fonttool: the pixel size must lie between 4 and 200"}}) {
    Result result = Run(c.font + " " + c.pixels + " " + folder.File("f.bcf") + " " + folder.File("f.txt"));
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Every case writes to the same f.bcf path, so after each run that file must still be missing
    // or empty.
    EXPECT_TRUE(Read(folder.File("f.bcf")).empty());
  }
}

TEST_F(FonttoolTest, ALargerSizeGivesTallerGlyphsTheEngineLoads) {
  const std::string bcf = folder.File("f20.bcf"), txt = folder.File("f20.txt");
  Result result = Run(std::string(kDejaVu) + " 20 " + bcf + " " + txt);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("218 glyphs and the error glyph"), std::string::npos) << result.out;
  KORFONT_BASE font;
  ASSERT_EQ(font.Load(bcf.c_str(), txt.c_str()), 0);
  EXPECT_GE(font.Height(), 22);
  EXPECT_GT(font.CharWidth('W'), font.CharWidth('i'));
  // Code 0xDF must get its own glyph, while 0x81 falls back to the error glyph.
  EXPECT_NE(font.Glyph(0xDF), font.ErrorGlyph());
  EXPECT_EQ(font.Glyph(0x81), font.ErrorGlyph());  // no character in Windows-1252
  EXPECT_NE(Read(txt).find("error_char=0"), std::string::npos);
}

}  // namespace
