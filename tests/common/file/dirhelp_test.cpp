// Directory helpers: listing with entry flags, name cutting, and working directory changes.
#include "engine/common/src/file/dirhelp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/common/src/list/ptrary.h"
#include "tests/common/file/held_blocks.h"
#include "tests/common/file/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Name -> flags of every entry of a listing; the array is released.
std::map<std::string, uint32_t> Listed(PTRARY* array) {
  // A null listing gives an empty map and leaves nothing to release.
  std::map<std::string, uint32_t> entries;
  if (!array) return entries;
  // A listing has no empty positions: every allocated slot holds an entry.
  EXPECT_EQ(array->Used(), array->Size());
  for (int32_t i = 0; i < array->Size(); ++i) {
    auto* entry = static_cast<DIR_ENTRY*>(array->Get(i));
    // Keying by name makes the comparison independent of the order the folder returned the entries
    // in.
    entries[entry->name] = entry->flags;
  }
  // The array owns its entries, so Destroy releases them too; no DIR_ENTRY pointer may be used
  // after this.
  array->Destroy();
  return entries;
}

class DirHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScratchDir::Write(scratch_.File("a.txt"), "a");
    ScratchDir::Write(scratch_.File("b.TXT"), "b");
    ScratchDir::Write(scratch_.File("c.bin"), "c");
    ScratchDir::Write(scratch_.File(".hidden"), "h");
    ScratchDir::Write(scratch_.File("ro.txt"), "r");
    // Removing the owner's write permission makes ro.txt list as read-only; TearDown gives it
    // back.
    fs::permissions(scratch_.File("ro.txt"), fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(scratch_.path() / "sub");
    ScratchDir::Write(scratch_.File("sub/inner.dat"), "i");
    // The link is listed under its own name; it is neither a regular file nor a folder.
    fs::create_symlink(scratch_.File("a.txt"), scratch_.File("link"));
  }
  void TearDown() override { fs::permissions(scratch_.File("ro.txt"), fs::perms::owner_write, fs::perm_options::add); }

  // The scratch folder followed by a Windows-style pattern.
  std::string Pattern(const std::string& tail) const { return scratch_.path().string() + "\\" + tail; }

  ScratchDir scratch_;
};

TEST_F(DirHelpTest, ListsEveryMatchWithFlagsFromTheAttributes) {
  PTRARY* array = DIR_Read(Pattern("*.*").c_str());
  ASSERT_NE(array, nullptr);
  // Ownership is what lets destroying the array free the entries allocated in dirhelp.cpp.
  EXPECT_EQ(array->Flags() & PTRARY_OWNS_ITEMS, static_cast<uint32_t>(PTRARY_OWNS_ITEMS));
  // Each regular file gets DIR_FILE and DIR_ARCHIVE; a leading dot adds DIR_HIDDEN, the missing
  // write permission adds DIR_READONLY, and the folder gets DIR_DIRECTORY alone.
  const std::map<std::string, uint32_t> expected = {
      {"a.txt", DIR_FILE | DIR_ARCHIVE},
      {"b.TXT", DIR_FILE | DIR_ARCHIVE},
      {"c.bin", DIR_FILE | DIR_ARCHIVE},
      {".hidden", DIR_FILE | DIR_ARCHIVE | DIR_HIDDEN},
      {"ro.txt", DIR_FILE | DIR_ARCHIVE | DIR_READONLY},
      {"sub", DIR_DIRECTORY},
      {"link", DIR_FILE | DIR_SYSTEM},  // neither a regular file nor a folder
  };
  EXPECT_EQ(Listed(array), expected);
  EXPECT_EQ(HeldBlocksFrom("dirhelp.cpp"), 0);  // the array freed the entries it owned
}

TEST_F(DirHelpTest, PatternsMatchWithoutRegardToCase) {
  std::map<std::string, uint32_t> txt = Listed(DIR_Read(Pattern("*.txt").c_str()));
  EXPECT_EQ(txt.size(), 3u);
  EXPECT_TRUE(txt.count("a.txt") && txt.count("b.TXT") && txt.count("ro.txt"));
  // The folder part of the pattern, SUB, also matches without regard to case, and ? stands for
  // exactly one character.
  std::map<std::string, uint32_t> inner = Listed(DIR_Read(Pattern("SUB\\?NNER.*").c_str()));
  EXPECT_EQ(inner, (std::map<std::string, uint32_t>{{"inner.dat", DIR_FILE | DIR_ARCHIVE}}));
}

TEST_F(DirHelpTest, NoMatchOrMissingFolderGivesNull) {
  // No match gives null rather than an empty array, a missing folder gives null as well, and
  // neither case leaves a block held.
  EXPECT_EQ(DIR_Read(Pattern("*.none").c_str()), nullptr);
  EXPECT_EQ(DIR_Read(Pattern("missing\\*.*").c_str()), nullptr);
  EXPECT_EQ(HeldBlocksFrom("dirhelp.cpp"), 0);
}

TEST_F(DirHelpTest, LongNamesAreCutTo128Characters) {
  const std::string longName(200, 'n');
  // A 200-character name is accepted by the file system, but the entry keeps only its first
  // DIR_NAME_LENGTH characters.
  ScratchDir::Write(scratch_.File(longName), "x");
  std::map<std::string, uint32_t> entries = Listed(DIR_Read(Pattern("nnn*").c_str()));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->first, longName.substr(0, DIR_NAME_LENGTH));
}

TEST_F(DirHelpTest, ManyEntriesComeInTheOrderTheFolderListsThem) {
  // Writes 300 files, then records the order std::filesystem lists them in, which DIR_Read must
  // reproduce exactly.
  for (int i = 0; i < 300; ++i) ScratchDir::Write(scratch_.File("many" + std::to_string(i) + ".dat"), "");
  std::vector<std::string> folderOrder;
  for (const fs::directory_entry& item : fs::directory_iterator(scratch_.path())) {
    std::string name = item.path().filename().string();
    // rfind starting at position 0 only matches at the start, so this is a prefix test.
    if (name.rfind("many", 0) == 0) folderOrder.push_back(name);
  }
  PTRARY* array = DIR_Read(Pattern("many*.dat").c_str());
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->Size(), 300);
  std::vector<std::string> listed;
  for (int32_t i = 0; i < array->Size(); ++i) listed.push_back(static_cast<DIR_ENTRY*>(array->Get(i))->name);
  array->Destroy();
  EXPECT_EQ(listed, folderOrder);
}

TEST_F(DirHelpTest, MakeChangeAndQueryTheWorkingDirectory) {
  const fs::path previous = fs::current_path();
  // DIR_MakeDir gives 0 when it creates the folder and -1 when the folder already exists or its
  // parent is missing.
  EXPECT_EQ(DIR_MakeDir(Pattern("made").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(scratch_.path() / "made"));
  EXPECT_EQ(DIR_MakeDir(Pattern("made").c_str()), -1);
  EXPECT_EQ(DIR_MakeDir(Pattern("missing\\deeper").c_str()), -1);

  EXPECT_EQ(DIR_ChangeDir(Pattern("missing").c_str()), -1);
  ASSERT_EQ(DIR_ChangeDir(Pattern("made").c_str()), 0);
  char cwd[4096];
  // The result is kept and checked only after the old working directory is back.
  const char* got = DIR_GetCwd(cwd, sizeof cwd);
  // canonical gives the absolute path with links resolved, the form the working directory is
  // compared in.
  std::string expected = fs::canonical(scratch_.path() / "made").string();
  // Moves from made to its sibling sub through a parent step written with a backslash.
  EXPECT_EQ(DIR_ChangeDir("..\\sub"), 0);  // relative, Windows-style
  char inSub[4096];
  // A null result becomes a marker so that the comparison below fails with a readable message.
  std::string sub = DIR_GetCwd(inSub, sizeof inSub) ? inSub : "<null>";
  char tiny[4];
  // Four bytes cannot hold the path and its terminator, so DIR_GetCwd gives null.
  EXPECT_EQ(DIR_GetCwd(tiny, sizeof tiny), nullptr);
  // Restored before any ASSERT below, because a failing ASSERT returns at once and would leave
  // later tests in a folder that is about to be deleted.
  fs::current_path(previous);

  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(got), expected);
  EXPECT_EQ(sub, fs::canonical(scratch_.path() / "sub").string());
}

}  // namespace
