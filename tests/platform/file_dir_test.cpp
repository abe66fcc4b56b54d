#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/plat_dir.h"
#include "engine/platform/plat_file.h"
#include "scratch_dir.h"

namespace {

TEST(PlatformFiles, WriteReadSeekAndSizeThroughWindowsNames) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "Sub");
  // The folder is created as Sub but named sub here, with backslashes, so the call must reach it
  // without regard to case. The exists check afterwards looks under Sub.
  const std::string name = dir.str() + "\\sub\\data.bin";
  int fd = PLAT_FileOpen(name.c_str(), PLAT_OPEN_READ | PLAT_OPEN_WRITE | PLAT_OPEN_CREATE | PLAT_OPEN_TRUNCATE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(PLAT_FileWrite(fd, "hello world", 11), 11);
  EXPECT_EQ(PLAT_FileSizeOf(fd), 11);
  // Seeking to offset 6 skips "hello ", so the next five bytes read are "world". The zeroed
  // eight-byte buffer keeps the result terminated.
  EXPECT_EQ(PLAT_FileSeek(fd, 6), 0);
  char buffer[8] = {};
  EXPECT_EQ(PLAT_FileRead(fd, buffer, 5), 5);
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(PLAT_FileClose(fd), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Sub" / "data.bin"));

  // Reopened for append without truncation, the one-byte write lands after the eleven existing
  // bytes, so the size becomes 12.
  fd = PLAT_FileOpen(name.c_str(), PLAT_OPEN_READ | PLAT_OPEN_WRITE | PLAT_OPEN_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(PLAT_FileWrite(fd, "!", 1), 1);
  EXPECT_EQ(PLAT_FileSizeOf(fd), 12);
  PLAT_FileClose(fd);

  EXPECT_EQ(PLAT_FileDelete(name.c_str()), 0);
  // The file was just deleted, so opening it fails with -1 and leaves a nonzero last error.
  EXPECT_EQ(PLAT_FileOpen(name.c_str(), PLAT_OPEN_READ), -1);
  EXPECT_NE(PLAT_LastError(), 0);
}

// A place where creating a file is refused even to the superuser (tests run as root), or empty
// when this host has none.
std::string RefusingFolder() {
  const std::string folder = "/sys";
  const std::string probe = folder + "/h1_refused.txt";
  const int fd = PLAT_FileOpen(probe.c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_CREATE);
  if (fd >= 0) {
    PLAT_FileClose(fd);
    PLAT_FileDelete(probe.c_str());
    return "";
  }
  return PLAT_LastError() == EACCES ? folder : "";
}

TEST(PlatformFiles, PermissionErrorsAreToldApartFromOtherFailures) {
  const struct {
    int error;
    bool permission;
  } cases[] = {{EACCES, true}, {EPERM, true}, {EROFS, true}, {ENOENT, false}, {EISDIR, false}, {ENOSPC, false}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(PLAT_IsPermissionError(c.error), c.permission) << c.error;

  ScratchDir dir;
  // The missing parent folder makes the open fail, but the cause is not a lack of permission.
  EXPECT_EQ(PLAT_FileOpen((dir.str() + "\\missing\\file.txt").c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_CREATE), -1);
  EXPECT_FALSE(PLAT_IsPermissionError(PLAT_LastError()));
  const std::string refusing = RefusingFolder();
  // Hosts without such a folder skip the rest of the test.
  if (refusing.empty()) GTEST_SKIP() << "no folder on this host refuses new files to this user";
  EXPECT_EQ(PLAT_FileOpen((refusing + "/h1_refused.txt").c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_CREATE), -1);
  EXPECT_TRUE(PLAT_IsPermissionError(PLAT_LastError()));
  // A null name fails with its own cause, not with the thread's last failure.
  EXPECT_EQ(PLAT_FileOpen(nullptr, PLAT_OPEN_READ), -1);
  EXPECT_FALSE(PLAT_IsPermissionError(PLAT_LastError()));
}

TEST(PlatformFiles, OpeningAFolderAsAFileFails) {
  ScratchDir dir;
  EXPECT_EQ(PLAT_FileOpen(dir.str().c_str(), PLAT_OPEN_READ), -1);
}

TEST(PlatformFiles, NewFilesAndFoldersGetTheSamePermissionsAsOtherProgramsGive) {
  // The standard library creates with the usual permissions less the umask: the reference.
  ScratchDir dir;
  namespace fs = std::filesystem;
  // The reference file and folder are made by the standard library in the same scratch folder, so
  // both pairs are created under the same umask.
  std::ofstream(dir.path() / "reference.txt") << "r";
  fs::create_directory(dir.path() / "reference");
  const std::string file = dir.str() + "\\made.txt";
  const int fd = PLAT_FileOpen(file.c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_CREATE);
  ASSERT_GE(fd, 0);
  PLAT_FileClose(fd);
  ASSERT_EQ(PLAT_DirMake((dir.str() + "\\made").c_str()), 0);
  EXPECT_EQ(fs::status(dir.path() / "made.txt").permissions(), fs::status(dir.path() / "reference.txt").permissions());
  EXPECT_EQ(fs::status(dir.path() / "made").permissions(), fs::status(dir.path() / "reference").permissions());
}

TEST(PlatformFiles, APrivateFileIsNewAndOnlyForTheOwner) {
  ScratchDir dir;
  namespace fs = std::filesystem;
  const std::string file = dir.str() + "\\secret.key";
  // PLAT_OPEN_PRIVATE creates the file even though PLAT_OPEN_CREATE is not given. The mode must
  // then be exactly owner read and write.
  const int fd = PLAT_FileOpen(file.c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_PRIVATE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(PLAT_FileWrite(fd, "s", 1), 1);
  PLAT_FileClose(fd);
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(dir.path() / "secret.key").permissions());
  // Neither an existing file nor a link in its place is opened.
  EXPECT_EQ(-1, PLAT_FileOpen(file.c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_PRIVATE));
  // A second private open of the same name fails with EEXIST instead of reusing the file.
  EXPECT_EQ(EEXIST, PLAT_LastError());
  // link.key points at a file that does not exist. Opening through it must fail without creating
  // the target.
  fs::create_symlink(dir.path() / "elsewhere.key", dir.path() / "link.key");
  EXPECT_EQ(-1, PLAT_FileOpen((dir.str() + "\\link.key").c_str(), PLAT_OPEN_WRITE | PLAT_OPEN_PRIVATE));
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.key"));
}

TEST(PlatformDirectories, SearchMatchesWildcardsWithoutCaseAndReportsAttributes) {
  ScratchDir dir;
  std::ofstream(dir.path() / "One.BCF") << "1";
  std::ofstream(dir.path() / "two.bcf") << "2";
  std::ofstream(dir.path() / "three.txt") << "3";
  std::ofstream(dir.path() / ".hidden.bcf") << "4";
  // A folder whose name matches the pattern is listed too, with only the directory attribute.
  std::filesystem::create_directories(dir.path() / "folder.bcf");
  // Removing the owner's write bit makes the search report two.bcf as read-only, even when the
  // tests run as root.
  std::filesystem::permissions(dir.path() / "two.bcf", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);

  std::map<std::string, unsigned> found;
  PLAT_DirEntry entry;
  const std::string pattern = dir.str() + "\\*.bcf";
  PLAT_DirSearch* search = PLAT_DirFindFirst(pattern.c_str(), &entry);
  ASSERT_NE(search, nullptr);
  // A do-while loop, because FindFirst has already filled entry with the first match.
  do {
    found[entry.name] = entry.attributes;
  } while (PLAT_DirFindNext(search, &entry) == 0);
  PLAT_DirFindClose(search);

  // There are four matches: the upper-case One.BCF, the dot-named file and the folder. three.txt
  // is not among them.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found["One.BCF"], unsigned(PLAT_ATTR_ARCHIVE));
  EXPECT_EQ(found["two.bcf"], unsigned(PLAT_ATTR_ARCHIVE | PLAT_ATTR_READONLY));
  EXPECT_EQ(found[".hidden.bcf"], unsigned(PLAT_ATTR_ARCHIVE | PLAT_ATTR_HIDDEN));
  EXPECT_EQ(found["folder.bcf"], unsigned(PLAT_ATTR_DIRECTORY));
}

TEST(PlatformDirectories, OnlyStarAndQuestionMarkAreWildcards) {
  ScratchDir dir;
  for (const char* name : {"save[1].dat", "save1.dat", "a!b.txt", "x]y.txt"}) std::ofstream(dir.path() / name) << "x";
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"save[1].dat", {"save[1].dat"}},
      {"SAVE[?].DAT", {"save[1].dat"}},
      {"save[!2].dat", {}},
      {"*[*", {"save[1].dat"}},
      {"x]*", {"x]y.txt"}},
      {"a!?.txt", {"a!b.txt"}},
      {"a!b.*", {"a!b.txt"}},
  };
  // Brackets and ! are literal. As a shell class, save[!2].dat would match save1.dat, yet no name
  // matches it, and save[1].dat finds only itself, not save1.dat.
  for (const Case& c : cases) {
    std::vector<std::string> found;
    PLAT_DirEntry entry;
    // This search joins with a forward slash, while the other tests use backslashes.
    PLAT_DirSearch* search = PLAT_DirFindFirst((dir.str() + "/" + c.pattern).c_str(), &entry);
    // A null search means there was no match, so the loop body never runs.
    for (bool more = search != nullptr; more; more = PLAT_DirFindNext(search, &entry) == 0) found.push_back(entry.name);
    PLAT_DirFindClose(search);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.names) << c.pattern;
  }
}

TEST(PlatformDirectories, NoMatchGivesNoSearch) {
  ScratchDir dir;
  PLAT_DirEntry entry;
  // A pattern matching nothing and a pattern inside a missing folder both give null rather than an
  // empty search.
  EXPECT_EQ(PLAT_DirFindFirst((dir.str() + "/*.none").c_str(), &entry), nullptr);
  EXPECT_EQ(PLAT_DirFindFirst((dir.str() + "/missing/*").c_str(), &entry), nullptr);
}

TEST(PlatformDirectories, MakeChangeAndQueryTheWorkingDirectory) {
  ScratchDir dir;
  char before[4096];
  ASSERT_NE(PLAT_DirGetCwd(before, sizeof before), nullptr);
  const std::string made = dir.str() + "\\Made";
  EXPECT_EQ(PLAT_DirMake(made.c_str()), 0);
  // Making the same folder a second time fails with -1.
  EXPECT_EQ(PLAT_DirMake(made.c_str()), -1);
  // Changing to made reaches Made without regard to case, and the reported directory equals its
  // canonical path.
  EXPECT_EQ(PLAT_DirChange((dir.str() + "\\made").c_str()), 0);
  char now[4096];
  ASSERT_NE(PLAT_DirGetCwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(dir.path() / "Made"));
  // The original working directory is restored so later tests are not affected.
  ASSERT_EQ(PLAT_DirChange(before), 0);
}

}  // namespace
