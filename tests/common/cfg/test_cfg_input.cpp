// The configuration reader on missing, empty, odd and binary input.
#include <string>

#include "cfg_fixture.h"
#include "engine/platform/plat_random.h"

namespace {

// A missing file opens nothing, and parsing it into an existing configuration returns 0.
TEST_F(CfgFileTest, MissingFileOpensNothing) {
  std::string missing = (folder_ / "none.ini").string();
  EXPECT_EQ(CFG_Open(missing.c_str()), nullptr);
  CFG* empty = CFG_Create();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(CFG_Parse(empty, missing.c_str()), 0);
  CFG_Close(empty);
}

// A folder path is refused the same way as a missing file.
TEST_F(CfgFileTest, FolderIsNoConfigurationFile) {
  EXPECT_EQ(CFG_Open(folder_.string().c_str()), nullptr);
}

// An empty file still opens, and every lookup finds nothing, empty names included.
TEST_F(CfgFileTest, EmptyFileOpensAnEmptyConfiguration) {
  Open("");
  EXPECT_EQ(CFG_Get(config, "s", "k"), nullptr);
  EXPECT_EQ(CFG_Get(config, "", ""), nullptr);
}

TEST_F(CfgFileTest, NullArgumentsAreRefused) {
  Open("[s]\nk=v\n");
  EXPECT_EQ(CFG_Get(nullptr, "s", "k"), nullptr);
  EXPECT_EQ(CFG_Get(config, nullptr, "k"), nullptr);
  EXPECT_EQ(CFG_Get(config, "s", nullptr), nullptr);
  EXPECT_EQ(CFG_Parse(nullptr, "x.ini"), 0);
  EXPECT_EQ(CFG_Parse(config, nullptr), 0);
  EXPECT_EQ(CFG_Open(nullptr), nullptr);
  CFG_Close(nullptr);
}

// Backslashes, a doubled separator and a different letter case in the folder and file names still
// find Sub/Conf.ini.
TEST_F(CfgFileTest, WindowsStyleNameIsMappedOntoTheFile) {
  Write("Sub/Conf.ini", "[s]\nk=mapped\n");
  std::string windowsName = folder_.string() + "\\SUB\\\\conf.INI";
  config = CFG_Open(windowsName.c_str());
  ASSERT_NE(config, nullptr);
  EXPECT_STREQ(CFG_Get(config, "s", "k"), "mapped");
}

// Lines far longer than usual are read whole. The 5000 lowercase n's find the section named with
// uppercase N's, the spaces around = are trimmed from the value, and the 70000 leading spaces
// before after=1 are skipped.
TEST_F(CfgFileTest, VeryLongLinesAreReadWhole) {
  std::string longValue(200000, 'v');
  std::string longName(5000, 'N');
  Open("[" + longName + "]\nk = " + longValue + "\n" + std::string(70000, ' ') + "after=1\n");
  const char* value = CFG_Get(config, std::string(5000, 'n').c_str(), "k");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value), longValue);
  EXPECT_STREQ(CFG_Get(config, longName.c_str(), "after"), "1");
}

// A NUL ends the text of its line: k's value is ab, and [t, whose closing bracket is cut off, is
// no section header.
TEST_F(CfgFileTest, NulBytesEndTheLineText) {
  const char content[] = "[s]\nk=ab\0cd\n[t\0]\nj=2\n";
  Open(std::string(content, sizeof content - 1));
  EXPECT_STREQ(CFG_Get(config, "s", "k"), "ab");
  // "[t" is no header, so j lands in s.
  EXPECT_STREQ(CFG_Get(config, "s", "j"), "2");
}

// ASCII letters in names fold case, while bytes from 0x80 up must match exactly as written.
TEST_F(CfgFileTest, HighBytesAreKeptAndNotCaseFolded) {
  Open("[Gr\xC4\xDF" "e]\nSch\xFCssel = W\xE4rme\n");
  EXPECT_STREQ(CFG_Get(config, "gr\xC4\xDF" "e", "sch\xFCssel"), "W\xE4rme");
}

// Seeded so every run parses the same input. After each block of 4000 random bytes, a newline and
// a known section must still open and answer.
TEST_F(CfgFileTest, RandomBinaryInputParsesWithoutHarmAndStaysQueryable) {
  PLAT_SeedRandom(12345);
  for (int round = 0; round < 20; ++round) {
    std::string content;
    for (int i = 0; i < 4000; ++i) {
      // Bias towards the characters the reader reacts to.
      static const char kSpecial[] = "[]=;\n\r\t ";
      int r = PLAT_Random();
      content += r % 4 == 0 ? kSpecial[r % (sizeof kSpecial - 1)] : static_cast<char>(r & 0xFF);
    }
    content += "\n[known]\nkey = value\n";
    Open(content);
    EXPECT_STREQ(CFG_Get(config, "known", "key"), "value") << "round " << round;
    CFG_Close(config);
    // Reset because TearDown closes config again.
    config = nullptr;
  }
}

}  // namespace
