/*
 * Tests how PLAT_MapPath turns program-style names into host paths. Backslashes and repeated
 * separators collapse to one slash. A missing exact name is matched by case against real folders
 * made in a scratch directory. Drive letters go through the table set by PLAT_SetDriveTable, and
 * dot components cannot climb out of a drive's folder. The drive table is global, so each test
 * that sets it empties it again before returning. The last tests pin down the -1 result and that
 * nothing is written past the size given.
 */
#include <cstring>
#include <fstream>

#include "engine/platform/plat_path.h"
#include "scratch_dir.h"

namespace {

std::string Map(const std::string& name) {
  char out[4096];
  // The name is streamed into the failure message so a failing case shows which input it was.
  EXPECT_EQ(PLAT_MapPath(name.c_str(), out, sizeof out), 0) << name;
  return out;
}

void Touch(const std::filesystem::path& file) {
  // The parent folders are made first because the stream does not create them; one byte is written
  // so the file exists.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(PathMapping, SeparatorsBecomeSingleSlashes) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"gfx\\Stand.bcf", "gfx/Stand.bcf"},
      {"gfx//items.bcf", "gfx/items.bcf"},
      {"gfx\\\\sub\\/x.gro", "gfx/sub/x.gro"},
      {"plain.txt", "plain.txt"},
      {"", "."},
  };
  // The empty name maps to ".", which needs two bytes of output.
  for (const auto& c : cases) EXPECT_EQ(Map(c.name), c.expected) << c.name;
}

// Both exact/ and EXACT/ exist, so each spelling must keep its own folder rather than fold to the
// other.
TEST(PathMapping, FoldsCaseOnlyWhereTheExactNameIsMissing) {
  ScratchDir dir;
  Touch(dir.path() / "Gfx" / "Stand.BCF");
  Touch(dir.path() / "exact" / "a.txt");
  Touch(dir.path() / "EXACT" / "b.txt");
  const std::string root = dir.str();
  // Neither gfx nor stand.bcf exists as spelled, so both are matched by case to Gfx and Stand.BCF.
  EXPECT_EQ(Map(root + "\\gfx\\stand.bcf"), root + "/Gfx/Stand.BCF");
  EXPECT_EQ(Map(root + "\\exact\\a.txt"), root + "/exact/a.txt");
  EXPECT_EQ(Map(root + "\\EXACT\\b.txt"), root + "/EXACT/b.txt");
  // A missing component ends the search; what follows is kept as written.
  EXPECT_EQ(Map(root + "\\GFX\\New\\File.dat"), root + "/Gfx/New/File.dat");
}

TEST(PathMapping, DriveLettersComeFromTheDriveTable) {
  ScratchDir dir;
  Touch(dir.path() / "Data" / "x.bin");
  // Drive letters match regardless of case: D is set and d: is used, e is set and E: is used.
  PLAT_SetDriveTable(("D=" + dir.str() + ",e=/nowhere").c_str());
  EXPECT_EQ(Map("d:\\data\\X.BIN"), dir.str() + "/Data/x.bin");
  // /nowhere does not exist, so nothing can be folded and the rest is kept as written.
  EXPECT_EQ(Map("E:\\a"), "/nowhere/a");
  EXPECT_EQ(Map("Q:\\a"), "Q:/a");  // unknown drives stay as written and so never exist
  PLAT_SetDriveTable("");
}

TEST(PathMapping, DotsStayInsideTheDriveFolderAsAtADriveRoot) {
  ScratchDir dir;
  Touch(dir.path() / "secret.txt");
  Touch(dir.path() / "cd" / "Gfx" / "a.bcf");
  const std::string cd = dir.str() + "/cd";
  PLAT_SetDriveTable(("D=" + cd).c_str());
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"D:\\..\\secret.txt", cd + "/secret.txt"},
      {"d:..\\..\\secret.txt", cd + "/secret.txt"},
      {"D:\\gfx\\..\\..\\..\\gfx\\A.BCF", cd + "/Gfx/a.bcf"},
      {"D:\\gfx\\.\\a.bcf", cd + "/Gfx/a.bcf"},
      {"D:\\new\\..\\gfx\\a.bcf", cd + "/Gfx/a.bcf"},
  };
  // new does not exist, yet its case still reaches Gfx. The dots are therefore resolved before the
  // folder search, or the missing new would end the search early.
  for (const auto& c : cases) EXPECT_EQ(Map(c.name), c.expected) << c.name;
  PLAT_SetDriveTable("");
}

TEST(PathMapping, RefusesAnOutputThatIsTooSmall) {
  char out[4];
  // abcdef needs seven bytes with its terminator, and only four are given.
  EXPECT_EQ(PLAT_MapPath("abcdef", out, sizeof out), -1);
  EXPECT_EQ(PLAT_MapPath(nullptr, out, sizeof out), -1);
}

TEST(PathMapping, NeverWritesPastTheGivenSize) {
  struct Case {
    const char* name;
    size_t size;
    int result;
  } cases[] = {
      {"/abc", 1, -1}, {"\\abc", 1, -1}, {"/", 1, -1}, {"/", 2, 0}, {"", 1, -1}, {"abc", 3, -1}, {"abc", 4, 0},
  };
  for (const auto& c : cases) {
    char out[16];
    // Every byte is pre-filled with Z, so any write at or beyond the given size shows up below.
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(PLAT_MapPath(c.name, out, c.size), c.result) << c.name << " in " << c.size;
    // The bytes from the given size on are checked even when the call fails. The size counts the
    // terminator: / needs 2, abc needs 4, and the empty name needs 2 for ".".
    for (size_t i = c.size; i < sizeof out; ++i) EXPECT_EQ(out[i], 'Z') << c.name << " in " << c.size << " at " << i;
  }
}

}  // namespace
