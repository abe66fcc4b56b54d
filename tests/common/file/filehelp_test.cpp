// File helpers: loading whole files and parts, saving, and path cutting and joining.
#include "engine/common/src/file/filehelp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/src/mem.h"
#include "tests/common/file/held_blocks.h"
#include "tests/common/file/scratch_dir.h"
#include "tests/common/log/log_capture.h"

namespace {

class FileHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ten known bytes and an empty file, written afresh for every test in a new scratch folder.
    ScratchDir::Write(digits_, "0123456789");
    ScratchDir::Write(empty_, "");
  }
  // Blocks the file helpers hold now.
  static int BlocksGained() { return HeldBlocksFrom("filehelp.cpp"); }
  std::string LoggedOnce() const {
    const std::vector<std::string>& lines = LogCapture::Lines();
    // Tests expect exactly one logged line; any other count becomes a marker naming the count, so
    // the comparison fails visibly.
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
  }

  ScratchDir scratch_;
  LogCapture capture_;
  // Members are built in declaration order, so scratch_ already exists when these paths are formed
  // from it.
  const std::string digits_ = scratch_.File("digits.bin");
  const std::string empty_ = scratch_.File("empty.bin");
};

TEST_F(FileHelpTest, LoadAllocatesExactlyTheFile) {
  int32_t size = -1;
  // With no caller buffer, FILE_Load allocates a block of exactly the file's size and reports that
  // size through the last argument.
  void* data = FILE_Load(digits_.c_str(), nullptr, 0, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(static_cast<char*>(data), 10), "0123456789");
  // The single block held by filehelp.cpp is the returned data, which the caller frees with
  // BL_DebugFreeMem.
  EXPECT_EQ(BlocksGained(), 1);
  EXPECT_EQ(BL_DebugFreeMem(data), 0);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(FileHelpTest, LoadOfAnEmptyFileGivesAZeroLengthBlock) {
  int32_t size = -1;
  // An empty file still gives a non-null block, so null remains a sign of failure.
  void* data = FILE_Load(empty_.c_str(), nullptr, 0, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(BL_DebugFreeMem(data), 0);
}

TEST_F(FileHelpTest, LoadIntoACallerBufferRespectsItsCapacity) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // A caller buffer larger than the file is filled only up to the file's length and is itself
  // returned; no size is reported since that pointer is null.
  EXPECT_EQ(FILE_Load(digits_.c_str(), buffer, sizeof buffer, nullptr), buffer);
  EXPECT_EQ(std::string(buffer, 11), "0123456789#");  // nothing beyond the file's bytes

  std::memset(buffer, '#', sizeof buffer);
  // A capacity of 9 is one short of the file's 10 bytes, so the load is refused before any byte
  // reaches the buffer.
  EXPECT_EQ(FILE_Load(digits_.c_str(), buffer, 9, nullptr), nullptr);
  EXPECT_EQ(LoggedOnce(), "FILE_Load: File too big for buffer.");
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(BlocksGained(), 0);
}

TEST_F(FileHelpTest, LoadOfAMissingFileIsLoggedAndKeepsNothing) {
  int32_t size = 77;
  // On failure the size output is left as it was, so 77 survives.
  EXPECT_EQ(FILE_Load(scratch_.File("missing.bin").c_str(), nullptr, 0, &size), nullptr);
  EXPECT_EQ(size, 77);
  EXPECT_EQ(LoggedOnce(), "FILE_Load: LengthFile failed.");
  EXPECT_EQ(BlocksGained(), 0);
}

struct PartCase {
  int32_t start, end;
  const char* bytes;   // expected contents, or null when refused
  const char* logged;  // expected log text when refused
};

TEST_F(FileHelpTest, LoadPartReadsTheRangeOrRefusesIt) {
  // The range runs from start up to but not including end, so 3..7 gives bytes 3 to 6; empty,
  // reversed and negative ranges are refused as a wrong size, while ranges running past the file's
  // end fail at the read.
  const PartCase cases[] = {
      {0, 4, "0123", nullptr},
      {3, 7, "3456", nullptr},
      {9, 10, "9", nullptr},
      {0, 10, "0123456789", nullptr},
      {4, 4, nullptr, "FILE_LoadPart: Wrong part size."},
      {5, 3, nullptr, "FILE_LoadPart: Wrong part size."},
      {-1, 3, nullptr, "FILE_LoadPart: Wrong part size."},
      {8, 12, nullptr, "FILE_LoadPart: Cannot read from file."},
      {20, 21, nullptr, "FILE_LoadPart: Cannot read from file."},
  };
  for (const PartCase& c : cases) {
    // Each case starts from an empty log, so LoggedOnce sees only this case's message.
    LogCapture::Lines().clear();
    void* data = FILE_LoadPart(digits_.c_str(), nullptr, c.start, c.end);
    if (c.bytes) {
      ASSERT_NE(data, nullptr) << c.start << ".." << c.end;
      EXPECT_EQ(std::string(static_cast<char*>(data), std::strlen(c.bytes)), c.bytes);
      EXPECT_TRUE(LogCapture::Lines().empty());
      BL_DebugFreeMem(data);
    } else {
      EXPECT_EQ(data, nullptr) << c.start << ".." << c.end;
      EXPECT_EQ(LoggedOnce(), c.logged);
    }
    // A freed part and a refused part alike must leave no block held.
    EXPECT_EQ(BlocksGained(), 0) << c.start << ".." << c.end;
  }
}

TEST_F(FileHelpTest, LoadPartIntoACallerBufferAndFromAMissingFile) {
  char buffer[4] = {'#', '#', '#', '#'};
  // 6..9 is three bytes, so the buffer's fourth position keeps its marker.
  EXPECT_EQ(FILE_LoadPart(digits_.c_str(), buffer, 6, 9), buffer);
  EXPECT_EQ(std::string(buffer, 4), "678#");
  EXPECT_EQ(FILE_LoadPart(scratch_.File("missing.bin").c_str(), nullptr, 0, 1), nullptr);
  EXPECT_EQ(LoggedOnce(), "FILE_LoadPart: Cannot open file.");
}

TEST_F(FileHelpTest, FailuresNeverLeaveFilesOpen) {
  // The base file layer has 50 handles; a helper that leaked one per failure would run out.
  for (int i = 0; i < 60; ++i) {
    // 5..50 passes the size check but fails at the read, and a two-byte buffer is too small for
    // the file; each failure path must close its file.
    ASSERT_EQ(FILE_LoadPart(digits_.c_str(), nullptr, 5, 50), nullptr);
    char small[2];
    ASSERT_EQ(FILE_Load(digits_.c_str(), small, sizeof small, nullptr), nullptr);
  }
  // Sixty rounds of two failures exceed the handle count, so this load only succeeds if every
  // failure gave its handle back.
  void* data = FILE_Load(digits_.c_str(), nullptr, 0, nullptr);
  ASSERT_NE(data, nullptr);
  BL_DebugFreeMem(data);
}

TEST_F(FileHelpTest, SaveCreatesAndCompletelyReplaces) {
  const std::string path = scratch_.File("saved.bin");
  const char longer[] = "a much longer old content";
  // FILE_Save returns the number of bytes written, 25 here.
  ASSERT_EQ(FILE_Save(path.c_str(), longer, static_cast<int32_t>(std::strlen(longer))), 25);
  EXPECT_EQ(ScratchDir::Read(path), longer);
  const char bytes[] = {'n', '\0', 'w'};
  // A shorter save truncates the old contents, and the embedded zero byte is written like any
  // other.
  EXPECT_EQ(FILE_Save(path.c_str(), bytes, 3), 3);
  EXPECT_EQ(ScratchDir::Read(path), std::string(bytes, 3));
  // A null pointer with length 0 is accepted and leaves an empty file.
  EXPECT_EQ(FILE_Save(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ScratchDir::Read(path), "");
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(FileHelpTest, SaveFailuresAreLoggedAndLeaveExistingFilesAlone) {
  EXPECT_EQ(FILE_Save(scratch_.File("no_such_dir/x.bin").c_str(), "x", 1), -1);
  EXPECT_EQ(LoggedOnce(), "FILE_Save: BL_OpenFile failed.");

  for (int32_t length : {-1, 5}) {
    LogCapture::Lines().clear();
    // A negative length, or a null pointer with a positive length, is refused and logged, and
    // digits.bin keeps its contents.
    EXPECT_EQ(FILE_Save(digits_.c_str(), length < 0 ? "x" : nullptr, length), -1);
    EXPECT_EQ(LoggedOnce(), "FILE_Save: Wrong data or length.");
    EXPECT_EQ(ScratchDir::Read(digits_), "0123456789");
  }
}

TEST(FilePathTest, CutNameRemovesFromTheLastBackslash) {
  // Everything from the last backslash on is removed, a trailing one included; a path without a
  // backslash stays unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"gfx\\items.bcf", "gfx"}, {"a\\b\\c.txt", "a\\b"}, {"dir\\", "dir"},
      {"\\root.txt", ""}, {"plain.txt", "plain.txt"},
  };
  for (const auto& [given, expected] : cases) {
    char path[64];
    std::strcpy(path, given);
    FILE_CutName(path);
    EXPECT_STREQ(path, expected) << given;
  }
}

TEST(FilePathTest, AddNameJoinsWithOneBackslashAndChecksTheSpace) {
  struct Case {
    const char* directory;
    size_t size;
    const char* name;
    int16_t result;
    const char* expected;
  };
  // The size is the whole capacity of the directory buffer, terminator included; when the joined
  // path does not fit, -1 is returned and the directory is untouched. A backslash is added only
  // when the directory is non-empty and does not already end in one.
  const Case cases[] = {
      {"gfx", 64, "a.bcf", 0, "gfx\\a.bcf"},
      {"gfx\\", 64, "a.bcf", 0, "gfx\\a.bcf"},
      {"", 64, "a.bcf", 0, "a.bcf"},
      {"gfx", 10, "a.bcf", 0, "gfx\\a.bcf"},  // nine characters and the terminator fit exactly
      {"gfx", 9, "a.bcf", -1, "gfx"},
  };
  for (const Case& c : cases) {
    char directory[64];
    std::strcpy(directory, c.directory);
    EXPECT_EQ(FILE_AddName(directory, c.size, c.name), c.result) << c.directory << " + " << c.name;
    EXPECT_STREQ(directory, c.expected);
  }
}

}  // namespace
