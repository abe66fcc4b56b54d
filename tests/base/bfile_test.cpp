// The base file table: modes, handles, transfers and their error messages.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/src/bfile.h"
#include "engine/platform/plat_thread.h"
#include "tests/base/message_capture.h"

namespace {

// Gives each test its own file names in the temporary folder and removes them afterwards.
class FileTable : public ::testing::Test {
 protected:
  // The test name, the tick count and the given name keep paths apart between tests and runs. Each
  // path is recorded so TearDown can delete it, even when the file was never created.
  std::string PathOf(const std::string& name) {
    std::string path = testing::TempDir() + "h1_bfile_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                       "_" + std::to_string(PLAT_TickCount()) + "_" + name;
    created_.push_back(path);
    return path;
  }
  void TearDown() override {
    // std::remove simply fails for paths that were never written, so no error is raised for them.
    for (const std::string& path : created_) std::remove(path.c_str());
  }
  // Collects the base layer's messages; tests compare capture_.Texts() after clearing it where
  // only later messages matter.
  MessageCapture capture_;

 private:
  std::vector<std::string> created_;
};

void WriteRaw(const std::string& path, const std::string& content) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // A fatal assertion in a helper returns only from the helper, so the calling test goes on
  // without the file.
  ASSERT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

std::string ReadRaw(const std::string& path) {
  std::string content;
  // A missing file gives an empty string instead of failing.
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[256];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, read);
    std::fclose(file);
  }
  return content;
}

}  // namespace

TEST_F(FileTable, EachModeOpensWritesAndCreatesAsDescribed) {
  const struct {
    int16_t mode;
    const char* initial;  // null: the file does not exist
    bool opens;
    bool writes;
    // Cases where the file fails to open stop before comparing, so after is never read as null
    // there.
    const char* after;  // null: the file still does not exist
  } cases[] = {
      {BL_OPEN_READ, "abcdef", true, false, "abcdef"},   {BL_OPEN_READ, nullptr, false, false, nullptr},
      {BL_OPEN_WRITE, "abcdef", true, true, "XYcdef"},   {BL_OPEN_WRITE, nullptr, true, true, "XY"},
      {BL_OPEN_UPDATE, "abcdef", true, true, "XYcdef"},  {BL_OPEN_UPDATE, nullptr, false, false, nullptr},
      {BL_OPEN_APPEND, "abc", true, true, "abcXY"},      {BL_OPEN_APPEND, nullptr, true, true, "XY"},
      {BL_OPEN_NEW, "abcdef", true, true, "XY"},         {BL_OPEN_NEW, nullptr, true, true, "XY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.initial ? " existing" : " missing"));
    // Mode and existence go into the name, so each case starts from its own file.
    std::string path = PathOf("mode" + std::to_string(c.mode) + (c.initial ? "e" : "m"));
    if (c.initial) WriteRaw(path, c.initial);
    // Cleared so that only this case's messages are compared.
    capture_.Clear();
    int16_t handle = OpenFile(path.c_str(), c.mode);
    // ASSERT, because the steps that follow would use a handle that does not exist.
    ASSERT_EQ(handle >= 0, c.opens);
    if (!c.opens) {
      EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"ERROR: BASELIB IO OpenFile : Can not open file. (" + path + ")."});
      // A failed open must not leave a file behind.
      EXPECT_EQ(ExistFile(path.c_str()), 0);
      continue;
    }
    // A read-only handle refuses the write and returns -1, and the file keeps its content.
    EXPECT_EQ(WriteFile(handle, "XY", 2), c.writes ? 0 : -1);
    if (!c.writes) {
      EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"ERROR: BASELIB IO WriteFile : Can not write file. (handle: " +
                                                           std::to_string(handle) + " errnum: 9)."});
    }
    EXPECT_EQ(CloseFile(handle), 0);
    EXPECT_EQ(ReadRaw(path), c.after);
  }
}

TEST_F(FileTable, AFileThePermissionsRefuseSaysSoInItsMessage) {
  // Tests run as root, so plain file modes refuse nothing: /sys refuses new files even to root.
  const std::string refused = "/sys/h1_bfile_refused.txt";
  // A successful open or a silent failure means this host does not refuse the path. The test then
  // skips, because it cannot check the permission text.
  if (OpenFile(refused.c_str(), BL_OPEN_APPEND) >= 0 || capture_.Texts().empty()) {
    std::remove(refused.c_str());
    GTEST_SKIP() << "/sys accepts new files on this host";
  }
  EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"ERROR: BASELIB IO OpenFile : Can not open file. (" + refused +
                                                       ": permission denied)."});
  // Other failures keep the plain message: a folder in the way, a missing folder.
  const std::string folder = testing::TempDir();
  // The folder named by PathOf("missing") is never created, so this path fails because a folder is
  // missing.
  const std::string missing = PathOf("missing") + "/file.txt";
  // Neither of these failures is a permission refusal, so the message carries only the path.
  for (const std::string& path : {folder, missing}) {
    capture_.Clear();
    EXPECT_EQ(OpenFile(path.c_str(), BL_OPEN_APPEND), -1);
    EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"ERROR: BASELIB IO OpenFile : Can not open file. (" + path + ")."});
  }
}

TEST_F(FileTable, ReadsSeekFromTheStartAndRefuseShortReads) {
  std::string path = PathOf("digits");
  WriteRaw(path, "0123456789");
  int16_t handle = OpenFile(path.c_str(), BL_OPEN_READ);
  ASSERT_GE(handle, 0);
  char buffer[8] = {};
  // Returns 0 only when all requested bytes were read.
  ASSERT_EQ(ReadFile(handle, buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Seeking to offset 7 leaves "789" to read.
  ASSERT_EQ(SeekFile(handle, 1, 7), 0);  // the origin is ignored: always from the start
  ASSERT_EQ(ReadFile(handle, buffer, 3), 0);
  EXPECT_EQ(std::string(buffer, 3), "789");
  // At offset 8 only two bytes remain, so a four-byte read is short and is refused with errnum 0.
  ASSERT_EQ(SeekFile(handle, 2, 8), 0);
  EXPECT_EQ(ReadFile(handle, buffer, 4), -1);
  // A negative offset is refused with a message that has no details.
  EXPECT_EQ(SeekFile(handle, 0, -1), -1);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: BASELIB IO ReadFile : Can not read file. (handle: " + std::to_string(handle) +
                                      " errnum: 0).",
                                  "ERROR: BASELIB IO SeekFile : Can not seek file.",
                              }));
  EXPECT_EQ(CloseFile(handle), 0);
}

TEST_F(FileTable, HandlesAreTheLowestFreeEntriesAndThe51stOpenFails) {
  std::string path = PathOf("many");
  WriteRaw(path, "x");
  std::vector<int16_t> handles;
  for (int i = 0; i < BL_FILE_ENTRIES; ++i) handles.push_back(OpenFile(path.c_str(), BL_OPEN_READ));
  // Opening into an empty table gives handles 0, 1, 2 and so on, in order.
  for (int i = 0; i < BL_FILE_ENTRIES; ++i) ASSERT_EQ(handles[i], i);
  EXPECT_EQ(OpenFile(path.c_str(), BL_OPEN_READ), -1);
  // Mode 5 is invalid, yet the message is the one for a full table.
  EXPECT_EQ(OpenFile(path.c_str(), 5), -1);  // the full table is reported before the mode
  const std::string full = "ERROR: BASELIB IO OpenFile : No file system handle free. (" + path + ").";
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{full, full}));
  ASSERT_EQ(CloseFile(7), 0);
  ASSERT_EQ(CloseFile(3), 0);
  // After 7 and then 3 are freed, the lowest free entry (3) is handed out first, then 7.
  EXPECT_EQ(OpenFile(path.c_str(), BL_OPEN_READ), 3);
  EXPECT_EQ(OpenFile(path.c_str(), BL_OPEN_READ), 7);
  // handles still lists 3 and 7, which now belong to the reopened files, so every entry gets
  // closed.
  for (int16_t handle : handles) EXPECT_EQ(CloseFile(handle), 0);
}

TEST_F(FileTable, UnknownModesAreRefused) {
  std::string path = PathOf("modes");
  WriteRaw(path, "x");
  // 0 and 16 fall outside the named modes, and so do 5 and -1; each is refused with the same
  // message.
  for (int16_t mode : {0, 5, 16, -1}) EXPECT_EQ(OpenFile(path.c_str(), mode), -1) << mode;
  const std::string refused = "ERROR: BASELIB IO OpenFile : No valid file access mode. (" + path + ").";
  EXPECT_EQ(capture_.Texts(), std::vector<std::string>(4, refused));
}

TEST_F(FileTable, ClosingABadOrClosedHandleIsReported) {
  std::string path = PathOf("close");
  WriteRaw(path, "x");
  int16_t handle = OpenFile(path.c_str(), BL_OPEN_READ);
  ASSERT_EQ(CloseFile(handle), 0);
  // A handle that is in range but already closed reports "File not open" with status 0.
  EXPECT_EQ(CloseFile(handle), -1);
  // Handles out of range (50 and -1) get the "No valid handle" message instead.
  EXPECT_EQ(CloseFile(50), -1);
  EXPECT_EQ(CloseFile(-1), -1);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: BASELIB IO CloseFile : File not open. (handle: " + std::to_string(handle) +
                                      " status: 0).",
                                  "ERROR: BASELIB IO CloseFile : No valid handle. (handle: 50).",
                                  "ERROR: BASELIB IO CloseFile : No valid handle. (handle: -1).",
                              }));
}

TEST_F(FileTable, TransfersNeedAnOpenHandle) {
  char buffer[4] = {};
  // Handle 3 is in range but closed in this test's table.
  EXPECT_EQ(ReadFile(3, buffer, 1), -1);
  // Unlike CloseFile, transfers report out-of-range handles (60, -2) as "not open" with status 0,
  // not as invalid.
  EXPECT_EQ(WriteFile(60, buffer, 1), -1);
  EXPECT_EQ(SeekFile(-2, 0, 0), -1);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: BASELIB IO ReadFile : File not open for read. (handle: 3 status: 0).",
                                  "ERROR: BASELIB IO WriteFile : File not open for write. (handle: 60 status: 0).",
                                  "ERROR: BASELIB IO SeekFile : File not open for seek. (handle: -2 status: 0).",
                              }));
}

TEST_F(FileTable, LengthExistAndDeleteWorkOnClosedFiles) {
  std::string path = PathOf("ten");
  std::string empty = PathOf("empty");
  std::string missing = PathOf("missing");
  WriteRaw(path, "0123456789");
  WriteRaw(empty, "");
  EXPECT_EQ(LengthFile(path.c_str()), 10);
  EXPECT_EQ(LengthFile(empty.c_str()), 0);
  EXPECT_EQ(LengthFile(missing.c_str()), -1);
  // Of these calls, only LengthFile on a missing file reports anything; the size check at the end
  // relies on that.
  EXPECT_EQ(capture_.Texts(), std::vector<std::string>{"ERROR: BASELIB IO LengthFile : Can not open file. (file: " +
                                                       missing + " doshandle: -1)."});
  EXPECT_EQ(ExistFile(path.c_str()), 1);
  EXPECT_EQ(ExistFile(missing.c_str()), 0);
  // A folder is not a file, so ExistFile gives 0 for it.
  EXPECT_EQ(ExistFile(testing::TempDir().c_str()), 0);  // a folder is not a file
  EXPECT_EQ(DeleteFileBL(path.c_str()), 1);
  // A second delete of the same file finds nothing and returns 0, without a message.
  EXPECT_EQ(DeleteFileBL(path.c_str()), 0);
  EXPECT_EQ(ExistFile(path.c_str()), 0);
  EXPECT_EQ(capture_.Texts().size(), 1u);
}

TEST_F(FileTable, WindowsStyleNamesReachTheHostFile) {
  std::string path = PathOf("Mixed.Case");
  WriteRaw(path, "windows");
  std::string windowsName = path;
  // Every slash becomes a backslash and every letter is upper-cased, so the name the table gets
  // differs from the host path in both respects.
  for (char& c : windowsName) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int16_t handle = OpenFile(windowsName.c_str(), BL_OPEN_READ);
  ASSERT_GE(handle, 0) << windowsName;
  char buffer[7];
  EXPECT_EQ(ReadFile(handle, buffer, 7), 0);
  EXPECT_EQ(std::string(buffer, 7), "windows");
  EXPECT_EQ(CloseFile(handle), 0);
  EXPECT_EQ(LengthFile(windowsName.c_str()), 7);
}

TEST_F(FileTable, FreeClosesOpenFilesAndTheTableCanBeInitialisedAgain) {
  std::string path = PathOf("lifecycle");
  WriteRaw(path, "x");
  // The table is already initialised when tests run, so a second InitBL is refused.
  EXPECT_EQ(InitBL(), -1);
  int16_t handle = OpenFile(path.c_str(), BL_OPEN_READ);
  ASSERT_GE(handle, 0);
  // FreeBL closes the open handle and shuts the table down.
  EXPECT_EQ(FreeBL(nullptr), 0);
  EXPECT_EQ(OpenFile(path.c_str(), BL_OPEN_READ), -1);
  EXPECT_EQ(FreeBL(nullptr), -1);
  // The table is initialised again, so the tests that follow find it ready.
  ASSERT_EQ(InitBL(), 0);
  // The handle from before FreeBL is now closed in the new table.
  EXPECT_EQ(CloseFile(handle), -1);
  EXPECT_EQ(capture_.Texts(), (std::vector<std::string>{
                                  "ERROR: BASELIB IO InitBL : System already initilized.",
                                  "ERROR: BASELIB IO OpenFile : System not initilized.",
                                  "ERROR: BASELIB IO FreeBL : System not initilized.",
                                  "ERROR: BASELIB IO CloseFile : File not open. (handle: " + std::to_string(handle) +
                                      " status: 0).",
                              }));
}
