// The file control: configuration, search order, media search and the version header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/frame/src/filectrl.h"
#include "engine/modules/src/standard/version.h"
#include "engine/platform/plat_path.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder that is also the working directory while the test runs.
class FileCtrlTest : public ::testing::Test {
 protected:
  // Each test gets its own folder under the temp directory, named after the test. The working
  // directory moves into its cwd subfolder, so the relative names the tests pass to FILECTRL
  // resolve there.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("filectrl-" + std::string(info->name()));
    // Clearing first removes files left by an earlier run of the same test, which could otherwise
    // satisfy a lookup that should fail.
    fs::remove_all(root);
    fs::create_directories(root / "cwd");
    previous = fs::current_path();
    fs::current_path(root / "cwd");
  }
  void TearDown() override {
    // The old working directory is restored before the folder is removed, so later tests start
    // where they began.
    fs::current_path(previous);
    fs::remove_all(root);
    // Resets the drive mapping the media tests install, so it does not carry into the next test.
    PLAT_SetDriveTable(nullptr);
  }
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode writes the text and header bytes exactly as given, with no line-ending changes.
    std::ofstream(path, std::ios::binary) << text;
  }
  FILETABLE_ENTRY* Table() {
    // Entry 0 names a file no test creates, and entries 1 and 2 are found through the search
    // order. The empty name at index 3 ends the table. Rebuilding on each call gives every entry
    // zero in its other two fields.
    table = {{"INVALID.???", 0, 0}, {"a.txt", 0, 0}, {"gfx\\b.gro", 0, 0}, {"", 0, 0}};
    return table.data();
  }

  fs::path root, previous;
  std::vector<FILETABLE_ENTRY> table;
};

TEST_F(FileCtrlTest, SettingsAddPathsAndTheMediaSearchFlag) {
  Write(root / "cwd" / "parcelo.ini", "[file_ctrl]\ninstall_path=C:\\inst\nmedia_path=D:\\media\nmedia_search=ON\n");
  FILECTRL files;
  EXPECT_EQ(files.constructed, 1);
  // Both paths are accepted, so the call returns 0. install_path becomes search path 0 and
  // media_path becomes path 1.
  EXPECT_EQ(files.ReadConfigFile("parcelo.ini"), 0);
  EXPECT_STREQ(files.SearchPath(0), "C:\\inst");
  EXPECT_STREQ(files.SearchPath(1), "D:\\media");
  // media_search=ON sets the pending flag that SearchMedia checks before it searches at all.
  EXPECT_EQ(files.MediaPending(), 1);

  Write(root / "cwd" / "lower.ini", "[file_ctrl]\nmedia_search=on\n");
  FILECTRL lower;
  EXPECT_EQ(lower.ReadConfigFile("lower.ini"), 0);
  EXPECT_EQ(lower.MediaPending(), 0);  // "ON" must match exactly
}

TEST_F(FileCtrlTest, InvalidPathsAreSkippedAndReported) {
  Write(root / "cwd" / "parcelo.ini", "[file_ctrl]\ninstall_path=invalid\nmedia_path=E:\\cd\n");
  FILECTRL files;
  // The rejected install path makes the call return -1, but the valid media path is still added
  // and takes index 0.
  EXPECT_EQ(files.ReadConfigFile("parcelo.ini"), -1);
  EXPECT_STREQ(files.SearchPath(0), "E:\\cd");
  // An unused slot reads as an empty string, not null.
  EXPECT_STREQ(files.SearchPath(1), "");
  FILECTRL none;
  // A missing file also gives -1, and it leaves the slots empty and the flag clear.
  EXPECT_EQ(none.ReadConfigFile("missing.ini"), -1);
  EXPECT_STREQ(none.SearchPath(0), "");
  EXPECT_EQ(none.MediaPending(), 0);
}

TEST_F(FileCtrlTest, AtMostEightPathsOfAtMost255Characters) {
  FILECTRL files;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(files.AddPath(("p" + std::to_string(i)).c_str()), 0);
  // The ninth path is refused once slots 0 to 7 are taken.
  EXPECT_EQ(files.AddPath("ninth"), -1);
  FILECTRL lengths;
  // The bound is inclusive at 255 characters; 256 is refused.
  EXPECT_EQ(lengths.AddPath(std::string(256, 'x').c_str()), -1);
  EXPECT_EQ(lengths.AddPath(std::string(255, 'x').c_str()), 0);
}

TEST_F(FileCtrlTest, TheWorkingDirectoryComesBeforeTheSearchPaths) {
  Write(root / "inst" / "a.txt", "inst");
  Write(root / "inst" / "gfx" / "b.gro", "inst");
  Write(root / "cwd" / "a.txt", "cwd");
  FILECTRL files;
  // This folder does not exist, so search path 0 never holds a file and lookups fall through to
  // path 1.
  files.AddPath((root / "none").string().c_str());
  files.AddPath((root / "inst").string().c_str());
  files.AttachTable(Table(), 3);
  EXPECT_EQ(files.TableAttached(), 1);
  EXPECT_STREQ(files.PathOf(1), "a.txt");
  // pathIndex -1 records that a.txt was found in the working directory, which is tried before any
  // search path even though inst also holds one. The returned name is then bare.
  EXPECT_EQ(table[1].pathIndex, -1);
  // The full path is the search path, a backslash, then the table name with its own backslash.
  std::string expected = (root / "inst").string() + "\\gfx\\b.gro";
  EXPECT_STREQ(files.PathOf(2), expected.c_str());
  // The index is that of inst among the search paths; the missing folder at 0 was passed over.
  EXPECT_EQ(table[2].pathIndex, 1);
  EXPECT_EQ(table[2].flags & FILECTRL_LOCATED, static_cast<uint32_t>(FILECTRL_LOCATED));
  // Once located, the path is rebuilt without searching.
  EXPECT_STREQ(files.PathOf(2), expected.c_str());
  EXPECT_EQ(files.PathOf(0), nullptr);   // "INVALID.???" is not there
  EXPECT_EQ(files.PathOf(3), nullptr);   // the end marker
  // A negative index is refused rather than read.
  EXPECT_EQ(files.PathOf(-1), nullptr);
}

TEST_F(FileCtrlTest, AHighestIndexPastTheEndMarkerStopsAtTheMarker) {
  FILECTRL files;
  Write(root / "cwd" / "a.txt", "x");
  files.AttachTable(Table(), 32);  // the chat client passes one more than its last entry
  EXPECT_STREQ(files.PathOf(1), "a.txt");
  // Index 4 lies past the end marker at 3, so the lookup stops at the marker and returns null
  // instead of reading further.
  EXPECT_EQ(files.PathOf(4), nullptr);
  EXPECT_EQ(files.PathOf(32), nullptr);
}

TEST_F(FileCtrlTest, ATableThatIsOnlyItsEndMarkerIsNeverReadPastTheMarker) {
  // One entry in its own allocation, so that reading table[1] is caught by the address sanitiser.
  std::vector<FILETABLE_ENTRY> empty = {{"", 0, 0}};
  FILECTRL files;
  files.AttachTable(empty.data(), 3);
  EXPECT_EQ(files.PathOf(0), nullptr);
  EXPECT_EQ(files.PathOf(1), nullptr);
  EXPECT_EQ(files.PathOf(3), nullptr);
  // PathInDirectory keeps to the same marker bound.
  EXPECT_EQ(files.PathInDirectory(".", 1), nullptr);
}

TEST_F(FileCtrlTest, PathInDirectoryAndBareEntries) {
  Write(root / "dir" / "a.txt", "x");
  FILECTRL files;
  files.AttachTable(Table(), 3);
  std::string dir = (root / "dir").string();
  // When the file exists in the given directory, the result is that directory, a backslash and the
  // table name.
  EXPECT_STREQ(files.PathInDirectory(dir.c_str(), 1), (dir + "\\a.txt").c_str());
  // gfx\b.gro is absent under dir, so there is no result.
  EXPECT_EQ(files.PathInDirectory(dir.c_str(), 2), nullptr);
  table[2].flags |= FILECTRL_BARE;
  // With FILECTRL_BARE set, the entry's name comes back as it stands even though the file is not
  // in dir.
  EXPECT_STREQ(files.PathInDirectory(dir.c_str(), 2), "gfx\\b.gro");
}

TEST_F(FileCtrlTest, MediaSearchTakesTheFirstDriveHoldingTheFile) {
  Write(root / "drive_e" / "parcelo.ini", "[file_ctrl]\n");
  Write(root / "drive_e" / "gfx" / "b.gro", "cd");
  Write(root / "drive_a" / "parcelo.ini", "[file_ctrl]\n");
  fs::create_directories(root / "drive_d");
  // D maps to an empty folder, E holds the config and gfx\b.gro, and A holds only the config.
  std::string drives = "D=" + (root / "drive_d").string() + ",E=" + (root / "drive_e").string() +
                       ",A=" + (root / "drive_a").string();
  PLAT_SetDriveTable(drives.c_str());
  FILECTRL files;
  files.AttachTable(Table(), 3);
  EXPECT_EQ(files.SearchMedia("parcelo.ini"), nullptr);  // not pending: no search
  files.SetMediaPending();
  files.SetSkipAB();
  // D lacks the file and A is skipped, so E is the first drive holding it. A successful search
  // also adds the drive root as a search path, which is how entry 2 resolves below.
  const char* media = files.SearchMedia("parcelo.ini");
  ASSERT_NE(media, nullptr);
  // The result is the root in drive-letter form, not the folder the letter is mapped to.
  EXPECT_STREQ(media, "E:\\");
  EXPECT_EQ(fs::current_path(), root / "cwd");  // the working directory is restored
  EXPECT_STREQ(files.PathOf(2), "E:\\gfx\\b.gro");  // found on the CD only

  PLAT_SetDriveTable(("A=" + (root / "drive_a").string()).c_str());
  FILECTRL skipping;
  skipping.SetMediaPending();
  skipping.SetSkipAB();
  // With A skipped, no mapped drive remains, so the search fails.
  EXPECT_EQ(skipping.SearchMedia("parcelo.ini"), nullptr);
  skipping.ClearSkipAB();
  // Once the skip is cleared, A is searched and found.
  EXPECT_STREQ(skipping.SearchMedia("parcelo.ini"), "A:\\");
}

TEST_F(FileCtrlTest, ANinthPathForTheMediaRootIsRefusedButTheSearchSucceeds) {
  Write(root / "drive_f" / "parcelo.ini", "");
  PLAT_SetDriveTable(("F=" + (root / "drive_f").string()).c_str());
  FILECTRL files;
  for (int i = 0; i < 8; ++i) files.AddPath(("p" + std::to_string(i)).c_str());
  files.SetMediaPending();
  // All eight slots are full, so the root cannot be added as a search path, yet the search still
  // reports the drive.
  EXPECT_STREQ(files.SearchMedia("parcelo.ini"), "F:\\");
  // The full table is left as it was; slot 7 still holds p7.
  EXPECT_STREQ(files.SearchPath(7), "p7");
}

TEST_F(FileCtrlTest, VersionHeaderLoadsAndFormats) {
  // The 56-byte header holds the name at bytes 0 to 31 and the title at 32 to 47. Four 16-bit
  // values follow at bytes 48, 50, 52 and 54.
  std::vector<uint8_t> bytes(56, 0);
  std::string name = "Parcelo Demo", title = "23-APR-1999";
  std::copy(name.begin(), name.end(), bytes.begin());
  std::copy(title.begin(), title.end(), bytes.begin() + 32);
  const int16_t values[] = {110, 2, 7, 0};  // version, type Demo, patch level, German
  for (int i = 0; i < 4; ++i) {
    // Each value is stored low byte first, e.g. 110 becomes 110, 0.
    bytes[48 + i * 2] = static_cast<uint8_t>(values[i]);
    bytes[49 + i * 2] = static_cast<uint8_t>(values[i] >> 8);
  }
  Write(root / "cwd" / "version.hdr", std::string(bytes.begin(), bytes.end()));
  VERSION version{};
  ASSERT_EQ(VERSION_Load(&version, "version.hdr"), 0);
  EXPECT_EQ(version.patchLevel, 7);
  char text[200];
  VERSION_Text(&version, text, sizeof text);
  EXPECT_STREQ(text, "Parcelo Demo - 23-APR-1999\nVersion: 110 Patchlevel: 7\nType: Demo - German\n");

  Write(root / "cwd" / "short.hdr", std::string(55, 'x'));
  // 55 bytes is one short of a full header, so the load fails.
  EXPECT_EQ(VERSION_Load(&version, "short.hdr"), -1);
  EXPECT_EQ(VERSION_Load(&version, "missing.hdr"), -1);
  // A name that fills its 32 bytes without an end is cut at the field.
  std::fill(bytes.begin(), bytes.begin() + 48, 'N');
  bytes[50] = 9;
  ASSERT_EQ(VERSION_Parse(&version, bytes.data(), 56), 0);
  EXPECT_EQ(std::string(version.name), std::string(32, 'N'));
  // The title field also fills its 16 bytes with 'N' and is cut at the field's end.
  EXPECT_EQ(std::string(version.title), std::string(16, 'N'));
  EXPECT_STREQ(VERSION_TypeName(version.type), "???");
}

TEST_F(FileCtrlTest, VersionHeaderBuildWritesTheLayoutThatParseReads) {
  VERSION version{};
  std::string name(32, 'N');  // fills its field without an end
  std::copy(name.begin(), name.end(), version.name);
  std::strcpy(version.title, "Ausgabe 1.2");
  version.version = 0x1234;
  version.type = 2;
  // A negative patch level checks that the sign survives, stored as 0xFE 0xFF.
  version.patchLevel = -2;
  version.language = 1;
  uint8_t bytes[VERSION_FILE_SIZE];
  // 0xEE fills every byte first, so any byte VERSION_Build leaves unwritten would show in the
  // comparisons.
  std::memset(bytes, 0xEE, sizeof bytes);
  VERSION_Build(&version, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 32), name);
  // The title is padded with zero bytes to fill its 16-byte field.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes) + 32, 16), std::string("Ausgabe 1.2") + std::string(5, '\0'));
  // 0x1234 is stored low byte first as 34 12, followed by type 2, patch level -2 as FE FF, and
  // language 1.
  const uint8_t numbers[] = {0x34, 0x12, 2, 0, 0xFE, 0xFF, 1, 0};
  EXPECT_EQ(std::memcmp(bytes + 48, numbers, sizeof numbers), 0);
  VERSION back{};
  // Parsing what VERSION_Build wrote gives back the same values, including the 32-character name.
  ASSERT_EQ(VERSION_Parse(&back, bytes, sizeof bytes), 0);
  EXPECT_EQ(std::string(back.name), name);
  EXPECT_STREQ(back.title, "Ausgabe 1.2");
  EXPECT_EQ(back.patchLevel, -2);
  EXPECT_EQ(back.language, 1);
}

}  // namespace
