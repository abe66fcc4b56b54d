// Texts the tools write into the engine's files: UTF-8 from the command line becomes Windows-1252,
// characters without a Windows-1252 form are refused, and the field limits count characters.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_run.h"

namespace {

const std::string kUmlautA = "\xC3\x84";  // "Ä" in UTF-8; Windows-1252 0xC4
const std::string kEuro = "\xE2\x82\xAC";  // "€" in UTF-8; Windows-1252 0x80
const std::string kArrow = "\xE2\x86\x92";  // "→": no Windows-1252 form

class TextConversion : public ToolTest {
 protected:
  // Writes a version header with `name` and `title`; the tool's result.
  ToolResult WriteVersion(const std::string& name, const std::string& title) {
    // Only the name and title vary between calls; the other fields are fixed and valid, so any
    // refusal comes from the text.
    return Run(VERSION_TOOL, {"write", Path("version.hdr"), name, title, "11", "demo", "0", "german"});
  }
};

TEST_F(TextConversion, VersiontoolStoresWindows1252AndPrintsUtf8) {
  // "Ärger €" is 10 bytes in UTF-8 but 7 characters, stored as 7 single bytes. The 16-character
  // title sits exactly at its limit.
  const ToolResult written = WriteVersion(kUmlautA + "rger " + kEuro, std::string(16, 'x'));
  ASSERT_EQ(0, written.status) << written.err;
  const std::string header = Read("version.hdr");
  ASSERT_EQ(56u, header.size());
  EXPECT_EQ("\xC4rger \x80", header.substr(0, 7));
  // Seven characters leave byte 7 zero, so the stored name is no longer than its characters.
  EXPECT_EQ('\0', header[7]);
  const ToolResult printed = Run(VERSION_TOOL, {"print", Path("version.hdr")});
  EXPECT_EQ(0, printed.status);
  // Printing converts the stored Windows-1252 back to UTF-8, so the terminal shows the original
  // text.
  EXPECT_EQ(0u, printed.out.find(kUmlautA + "rger " + kEuro + " - "));
}

TEST_F(TextConversion, VersiontoolCountsCharactersAndRefusesWhatItCannotConvert) {
  // 32 characters that take 64 bytes in UTF-8 fit the name.
  std::string name;
  for (int i = 0; i < 32; ++i) name += kUmlautA;
  const ToolResult fits = WriteVersion(name, "t");
  ASSERT_EQ(0, fits.status) << fits.err;
  // Each two-byte "Ä" becomes the single byte 0xC4, so 64 input bytes fill exactly the 32-byte
  // name.
  EXPECT_EQ(std::string(32, '\xC4'), Read("version.hdr").substr(0, 32));
  const struct {
    const char* what;
    std::string name;
    std::string title;
    const char* message;
  } cases[] = {
      {"33 characters", name + "x", "t", "the name has at most 32 characters"},
      {"no Windows-1252 form", "a " + kArrow + " b", "t", "has no Windows-1252 form"},
      {"malformed", "a\xC3", "t", "has no Windows-1252 form"},
      {"title of 17 characters", "n", std::string(17, 't'), "the title at most 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with "kept" before each refused write, so a partial or truncated header would be
    // seen.
    Write("version.hdr", "kept");
    const ToolResult result = WriteVersion(c.name, c.title);
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    EXPECT_EQ("kept", Read("version.hdr"));
  }
}

TEST_F(TextConversion, PackettoolConfigStoresWindows1252AndCountsCharacters) {
  std::string comment;
  // 31 characters in 62 UTF-8 bytes: the comment's limit counts characters, so this fits.
  for (int i = 0; i < 31; ++i) comment += kUmlautA;
  const ToolResult config = Run(PACKET_TOOL, {"config", Path("c.ini"), "--comment", comment, "--date",
                                              "1." + kUmlautA + "pril", "--unavailable", "p.bcf"});
  ASSERT_EQ(0, config.status) << config.err;
  const std::string ini = Read("c.ini");
  EXPECT_NE(std::string::npos, ini.find("comment=" + std::string(31, '\xC4') + "\n")) << ini;
  // The date goes through the same conversion as the comment.
  EXPECT_NE(std::string::npos, ini.find("date=1.\xC4pril\n")) << ini;
  const struct {
    const char* what;
    std::string comment;
    const char* message;
  } cases[] = {
      {"32 characters", comment + "x", "is longer than 31 characters"},
      {"no Windows-1252 form", kArrow, "has no Windows-1252 form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("c.ini", "kept");
    // The date is left out here, so any refusal must come from the comment alone.
    const ToolResult result = Run(PACKET_TOOL, {"config", Path("c.ini"), "--comment", c.comment, "--unavailable", "p.bcf"});
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.err.find(c.message)) << result.err;
    EXPECT_EQ("kept", Read("c.ini"));
  }
}

}  // namespace
