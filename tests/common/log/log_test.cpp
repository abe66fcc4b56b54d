// Log system: level names, format flags, the three outputs, filtering, the default log and the
// process-wide switches.
#include "engine/common/src/base/log.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/file/held_blocks.h"
#include "tests/common/file/scratch_dir.h"

namespace {

// Filled by Collect in the order the callbacks arrive; SetUp empties it so that each test compares
// only the texts of its own writes.
std::vector<std::string> g_received;

// Records the bare message text. Returning -1 lets the tests check that a write still reports 0
// when its callback fails.
int16_t Collect(const char* text) {
  g_received.emplace_back(text);
  return -1;  // a failing callback must not change the write's result
}

// The second argument counts milliseconds since midnight: ((13*60+45)*60+10)*1000 = 49510000. The
// time stamp tests expect this to print as 13:45:10:000.
const DT kCreated(1, ((13 * 60 + 45) * 60 + 10) * 1000);  // 13:45:10:000

// Gives each test a scratch folder and keeps the file name texts alive for as long as the logs
// point at them.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { g_received.clear(); }
  // Resets every process-wide switch and clears the default log. Without this, a test that turns
  // logging off, bars files or console, or sets a default would carry that state into the next
  // test.
  void TearDown() override {
    LOG_On();
    LOG_AllowFiles();
    LOG_AllowConsole();
    LOG_ClearDefault();
  }

  // Creates a file log in the scratch folder with a fixed creation time.
  LOG* FileLog(uint32_t flags, const std::string& name = "LOG.TXT") {
    // Setting created right after creation makes every creation-time stamp predictable. A null log
    // is passed back unchanged, so the caller's ASSERT reports the failed open.
    LOG* log = LOG_Create(flags, LOG_OUT_FILE, Keep(scratch_.File(name)));
    if (log) log->created = kCreated;
    return log;
  }
  // Keeps a path text alive for the log, which does not copy its file name.
  const char* Keep(const std::string& text) {
    // push_back on a deque never moves the elements already stored, so pointers returned by
    // earlier calls stay valid while the fixture lives.
    names_.push_back(text);
    return names_.back().c_str();
  }

  ScratchDir scratch_;
  std::deque<std::string> names_;  // stable addresses for the logs' file names
};

TEST_F(LogTest, LevelNameComesFromTheLowestSetBit) {
  LOG* log = FileLog(0);
  ASSERT_NE(log, nullptr);
  // Levels 1 to 64 each have one name, and level 64 prints an empty name before ": ". The mixed
  // levels show that the lowest bit picks the name: 24 = 8|16 prints WARNING and 0x41 = 1|64
  // prints DEBUG. Levels 16 and 32 carry the "! " mark. Levels 0 and 128 write nothing, yet still
  // return 0.
  for (uint32_t level : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 24u, 0x41u, 0u, 128u}) {
    EXPECT_EQ(LOG_Write(log, level, "x"), 0);
  }
  // The file is read only after LOG_Close succeeds, so the comparison sees every line the log
  // wrote.
  ASSERT_EQ(LOG_Close(log), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.File("LOG.TXT")),
            "**DEBUG: x\r\nMESSAGE: x\r\nINFO: x\r\nWARNING: x\r\n! ERROR: x\r\n! FAILURE: x\r\n: x\r\n"
            "WARNING: x\r\n**DEBUG: x\r\n");  // levels 0 and 128 are not written
}

// Creation adds whichever flag group is missing. With neither group, CRLF and NOTIME are added. A
// given CR or a given time flag is kept, and only the other group is filled in.
TEST_F(LogTest, CreationCompletesTheFlagsAndSetsInitialMasks) {
  struct Case {
    uint32_t given, completed;
  };
  const Case cases[] = {
      {0, LOG_FLAG_CRLF | LOG_FLAG_NOTIME},
      {LOG_FLAG_CR, LOG_FLAG_CR | LOG_FLAG_NOTIME},
      {LOG_FLAG_CURRENTTIME, LOG_FLAG_CRLF | LOG_FLAG_CURRENTTIME},
      {LOG_FLAG_CREATIONTIME | LOG_FLAG_CR, LOG_FLAG_CR | LOG_FLAG_CREATIONTIME},
  };
  for (const Case& c : cases) {
    LOG* log = LOG_Create(c.given, LOG_OUT_CALLBACK, nullptr);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->flags, c.completed) << c.given;
    // 127 sets bits 1 through 64, the seven named levels, which is why levels 0 and 128 are
    // filtered out. Every category bit starts set.
    EXPECT_EQ(log->levelMask, 127u);
    EXPECT_EQ(log->categoryMask, 0xFFFFFFFFu);
    // A file of -1 and a null name show that a callback-only log opens nothing.
    EXPECT_EQ(log->file, -1);
    EXPECT_EQ(log->fileName, nullptr);
    EXPECT_EQ(LOG_Close(log), 0);
  }
}

TEST_F(LogTest, FileLinesByteForByte) {
  struct Case {
    uint32_t flags;
    uint32_t level;
    const char* expected;
  };
  // CR alone ends a line with "\r"; CR together with CRLF gives "\r\n". NOPREFIX drops the time
  // stamp as well as the name. NOTIME overrides CREATIONTIME. With both time flags set, the
  // creation time is printed. LOG_PLAIN prints an empty name.
  const Case cases[] = {
      {0, LOG_INFO, "INFO: text\r\n"},
      {LOG_FLAG_CR, LOG_WARNING, "WARNING: text\r"},
      {LOG_FLAG_CR | LOG_FLAG_CRLF, LOG_WARNING, "WARNING: text\r\n"},
      {LOG_FLAG_NOPREFIX, LOG_ERROR, "text\r\n"},
      {LOG_FLAG_NOPREFIX | LOG_FLAG_CR | LOG_FLAG_CREATIONTIME, LOG_ERROR, "text\r"},
      {LOG_FLAG_CREATIONTIME, LOG_INFO, "INFO: (13:45:10:000) text\r\n"},
      {LOG_FLAG_CREATIONTIME | LOG_FLAG_NOTIME, LOG_INFO, "INFO: text\r\n"},
      {LOG_FLAG_CREATIONTIME | LOG_FLAG_CURRENTTIME, LOG_PLAIN, ": (13:45:10:000) text\r\n"},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each case gets its own file, so every file holds exactly one line from one log.
    std::string name = "CASE" + std::to_string(index++) + ".TXT";
    LOG* log = FileLog(c.flags, name);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(LOG_Write(log, c.level, "text"), 0);
    ASSERT_EQ(LOG_Close(log), 0);
    EXPECT_EQ(ScratchDir::Read(scratch_.File(name)), c.expected) << "flags " << c.flags;
  }
}

TEST_F(LogTest, CurrentTimeStampIsTakenPerMessage) {
  LOG* log = LOG_Create(LOG_FLAG_NEWFILE | LOG_FLAG_CURRENTTIME, LOG_OUT_FILE, Keep(scratch_.File("NOW.TXT")));
  ASSERT_NE(log, nullptr);
  log->created = DT(1, 0);  // would read 00:00:00:000 if the creation time were used
  DT before;
  before.DT_Now();
  LOG_Write(log, LOG_INFO, "tick");
  DT after;
  after.DT_Now();
  ASSERT_EQ(LOG_Close(log), 0);
  std::string line = ScratchDir::Read(scratch_.File("NOW.TXT"));
  // The buffer sizes are passed to DT_TextTime so that it can bound the text it writes.
  char first[32], last[32];
  before.DT_TextTime(first, sizeof first);
  after.DT_TextTime(last, sizeof last);
  // The stamp is accepted if it equals the clock reading taken just before the write or the one
  // taken just after it.
  EXPECT_TRUE(line == std::string("INFO: (") + first + ") tick\r\n" ||
              line == std::string("INFO: (") + last + ") tick\r\n")
      << line;
}

// Without NEWFILE the old line stays and the new line follows it. With NEWFILE the file starts
// empty.
TEST_F(LogTest, NewFileTruncatesOtherwiseTheFileIsAppended) {
  const std::string path = scratch_.File("KEEP.TXT");
  ScratchDir::Write(path, "old\r\n");
  LOG* appending = FileLog(0, "KEEP.TXT");
  ASSERT_NE(appending, nullptr);
  LOG_Write(appending, LOG_INFO, "more");
  ASSERT_EQ(LOG_Close(appending), 0);
  EXPECT_EQ(ScratchDir::Read(path), "old\r\nINFO: more\r\n");

  LOG* fresh = FileLog(LOG_FLAG_NEWFILE, "KEEP.TXT");
  ASSERT_NE(fresh, nullptr);
  LOG_Write(fresh, LOG_INFO, "new");
  ASSERT_EQ(LOG_Close(fresh), 0);
  EXPECT_EQ(ScratchDir::Read(path), "INFO: new\r\n");

  LOG* created = FileLog(0, "MISSING.TXT");  // appending creates a missing file
  ASSERT_NE(created, nullptr);
  ASSERT_EQ(LOG_Close(created), 0);
  // The file exists after closing, but it is empty because nothing was written.
  EXPECT_EQ(ScratchDir::Read(scratch_.File("MISSING.TXT")), "");
}

// The log opens LOGFILE.TXT relative to the working folder at creation. The line still lands in
// the scratch folder even though the previous folder is restored before the write.
TEST_F(LogTest, MissingNameOpensLogfileTxtInTheWorkingFolder) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(scratch_.path());
  LOG* log = LOG_Create(LOG_FLAG_NEWFILE, LOG_OUT_FILE, nullptr);
  std::filesystem::current_path(previous);
  ASSERT_NE(log, nullptr);
  EXPECT_STREQ(log->fileName, "LOGFILE.TXT");
  LOG_Write(log, LOG_MESSAGE, "hello");
  ASSERT_EQ(LOG_Close(log), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.File("LOGFILE.TXT")), "MESSAGE: hello\r\n");
}

// A path inside a folder that does not exist makes the open fail. The helper's count of zero for
// log.cpp checks that the failed creation leaves no block from that file held.
TEST_F(LogTest, FailedOpenReturnsNullAndKeepsNoMemory) {
  const char* unreachable = Keep(scratch_.File("no_such_dir/LOG.TXT"));
  EXPECT_EQ(LOG_Create(0, LOG_OUT_FILE, unreachable), nullptr);
  EXPECT_EQ(HeldBlocksFrom("log.cpp"), 0);
}

// Console lines end in a bare "\n" rather than the file's line end. Otherwise they follow the same
// prefix and stamp rules, and NOPREFIX drops the level name.
TEST_F(LogTest, ConsoleGetsPrefixAndLineFeed) {
  LOG* plain = LOG_Create(LOG_FLAG_CREATIONTIME, LOG_OUT_CONSOLE, nullptr);
  LOG* bare = LOG_Create(LOG_FLAG_NOPREFIX, LOG_OUT_CONSOLE, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(bare, nullptr);
  plain->created = kCreated;
  ::testing::internal::CaptureStdout();
  LOG_Write(plain, LOG_FAILURE, "one");
  LOG_Write(bare, LOG_FAILURE, "two");
  // A plain line without time stamp has no prefix on the console (its file line keeps ": ").
  LOG* untimed = LOG_Create(0, LOG_OUT_CONSOLE, nullptr);
  ASSERT_NE(untimed, nullptr);
  LOG_WritePlain(untimed, "three");
  // A named level keeps its prefix on the console.
  LOG_Write(untimed, LOG_INFO, "four");
  EXPECT_EQ(LOG_Close(untimed), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  // All three logs print to the same captured standard output, so their lines appear in call
  // order.
  EXPECT_EQ(out, "! FAILURE: (13:45:10:000) one\ntwo\nthree\nINFO: four\n");
  EXPECT_EQ(LOG_Close(plain), 0);
  EXPECT_EQ(LOG_Close(bare), 0);
}

// A program whose standard output is its own bars the console of every log, also of logs that
// switch their console output on later; the other outputs go on.
TEST_F(LogTest, NoConsoleSilencesTheConsoleOfEveryLogButNotTheOthers) {
  // NOPREFIX keeps the console line equal to the callback text, so both outputs can be compared
  // directly.
  LOG* log = LOG_Create(LOG_FLAG_NOPREFIX, LOG_OUT_CALLBACK, nullptr);
  ASSERT_NE(log, nullptr);
  LOG_SetCallback(log, &Collect);
  ::testing::internal::CaptureStdout();
  LOG_NoConsole();
  // outputs is a plain bit field; adding the console bit to a live log takes effect at the next
  // write.
  log->outputs |= LOG_OUT_CONSOLE;
  LOG_Write(log, LOG_INFO, "quiet");
  LOG_AllowConsole();
  LOG_Write(log, LOG_INFO, "heard");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "heard\n");
  // The callback received both messages, so the switch affected the console output only.
  EXPECT_EQ(g_received, (std::vector<std::string>{"quiet", "heard"}));
  EXPECT_EQ(LOG_Close(log), 0);
}

TEST_F(LogTest, CallbackGetsTheBareTextAndItsStatusIsIgnored) {
  LOG* log = LOG_Create(LOG_FLAG_CREATIONTIME, LOG_OUT_CALLBACK, nullptr);
  ASSERT_NE(log, nullptr);
  // Without a callback set, a callback-only log still returns 0 and records nothing.
  EXPECT_EQ(LOG_Write(log, LOG_INFO, "without callback"), 0);
  LOG_SetCallback(log, &Collect);
  EXPECT_EQ(LOG_Write(log, LOG_INFO, "first"), 0);
  // Neither the level name nor the CREATIONTIME stamp reaches the callback; it gets only the text.
  EXPECT_EQ(LOG_WritePlain(log, "second"), 0);
  EXPECT_EQ(g_received, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(LOG_Close(log), 0);
}

TEST_F(LogTest, OutputsCombineAndRunConsoleFileCallbackInOrder) {
  // These are statics because the callback lambda has no captures. Without captures it converts to
  // a plain function pointer, and it reaches these values by name instead.
  static std::string fileAtCallback;
  static std::string filePath;
  filePath = scratch_.File("ALL.TXT");
  LOG* log = LOG_Create(LOG_FLAG_NOPREFIX, LOG_OUT_CONSOLE | LOG_OUT_FILE | LOG_OUT_CALLBACK, Keep(filePath));
  ASSERT_NE(log, nullptr);
  LOG_SetCallback(log, [](const char*) -> int16_t {
    fileAtCallback = ScratchDir::Read(filePath);
    return 0;
  });
  ::testing::internal::CaptureStdout();
  LOG_Write(log, LOG_INFO, "all");
  // NOPREFIX applies to the console too: only the text and "\n" are printed.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "all\n");
  EXPECT_EQ(fileAtCallback, "all\r\n");  // the file line is complete before the callback runs
  EXPECT_EQ(LOG_Close(log), 0);
}

TEST_F(LogTest, DisabledFlagCategoriesAndLevelsFilter) {
  LOG* log = LOG_Create(0, LOG_OUT_CALLBACK, nullptr);
  ASSERT_NE(log, nullptr);
  LOG_SetCallback(log, &Collect);
  log->categoryMask = 0x0F;
  // A message passes when its category shares a bit with categoryMask. 0x10 & 0x0F = 0 is dropped,
  // 0x18 & 0x0F = 0x08 passes, and category 0 never passes.
  LOG_WriteCat(log, LOG_INFO, 0x10, "other category");
  LOG_WriteCat(log, LOG_INFO, 0x18, "shared category bit");
  LOG_WriteCat(log, LOG_INFO, 0, "no category");
  // LOG_AddCategories ORs the bits in and returns the new mask: 0x0F | 0x10 = 0x1F.
  EXPECT_EQ(LOG_AddCategories(log, 0x10), 0x1Fu);
  LOG_WriteCat(log, LOG_INFO, 0x10, "added category");
  // Levels 0 and 256 lie outside the initial level mask 127, so neither reaches the callback.
  LOG_Write(log, 0, "level 0");
  LOG_Write(log, 256, "level 256");
  // The returned flags include CRLF and NOTIME, which were completed at creation. DISABLED then
  // drops later writes while they still return 0.
  EXPECT_EQ(LOG_AddFlags(log, LOG_FLAG_DISABLED), LOG_FLAG_DISABLED | LOG_FLAG_CRLF | LOG_FLAG_NOTIME);
  EXPECT_EQ(LOG_Write(log, LOG_INFO, "disabled"), 0);
  EXPECT_EQ(g_received, (std::vector<std::string>{"shared category bit", "added category"}));
  EXPECT_EQ(LOG_Close(log), 0);
}

TEST_F(LogTest, DefaultLogIsUsedForNullAndClearedByCloseOrClear) {
  // With no default set, a null log makes the write return -1.
  EXPECT_EQ(LOG_Write(nullptr, LOG_INFO, "nowhere"), -1);
  LOG* first = LOG_Create(0, LOG_OUT_CALLBACK, nullptr);
  LOG* second = LOG_Create(0, LOG_OUT_CALLBACK, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  LOG_SetCallback(first, &Collect);

  LOG_SetDefault(first);
  EXPECT_EQ(LOG_GetDefault(), first);
  // The flag follows whichever log is the default; setting another default takes it away.
  EXPECT_TRUE(first->flags & LOG_FLAG_DEFAULT);
  EXPECT_EQ(LOG_Write(nullptr, LOG_INFO, "to default"), 0);
  EXPECT_EQ(g_received, (std::vector<std::string>{"to default"}));

  LOG_SetDefault(second);  // the previous default loses its flag
  EXPECT_FALSE(first->flags & LOG_FLAG_DEFAULT);
  EXPECT_TRUE(second->flags & LOG_FLAG_DEFAULT);
  LOG_ClearDefault();
  EXPECT_FALSE(second->flags & LOG_FLAG_DEFAULT);
  EXPECT_EQ(LOG_GetDefault(), nullptr);
  EXPECT_EQ(LOG_Write(nullptr, LOG_INFO, "nowhere"), -1);

  LOG_SetDefault(first);
  // Closing the default log also clears the default, so later null writes return -1 instead of
  // reaching a closed log.
  EXPECT_EQ(LOG_Close(first), 0);
  EXPECT_EQ(LOG_GetDefault(), nullptr);
  EXPECT_EQ(LOG_WritePlain(nullptr, "after close"), -1);
  EXPECT_EQ(LOG_Close(second), 0);
  // With no default left, closing null returns -1.
  EXPECT_EQ(LOG_Close(nullptr), -1);
}

TEST_F(LogTest, LoggingOffSilencesEveryLogIncludingTheDefault) {
  LOG* log = FileLog(0);
  ASSERT_NE(log, nullptr);
  LOG_SetDefault(log);
  LOG_Off();
  // While logging is off, writes to a named log and to the default both return 0 but write
  // nothing; only the line written after LOG_On reaches the file.
  EXPECT_EQ(LOG_Write(log, LOG_INFO, "off named"), 0);
  EXPECT_EQ(LOG_Write(nullptr, LOG_INFO, "off default"), 0);
  LOG_On();
  EXPECT_EQ(LOG_Write(nullptr, LOG_INFO, "on again"), 0);
  ASSERT_EQ(LOG_Close(log), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.File("LOG.TXT")), "INFO: on again\r\n");
}

TEST_F(LogTest, NoFilesSwitchDropsTheFileOutputOfNewLogsOnly) {
  LOG* existing = FileLog(0, "EXISTING.TXT");
  ASSERT_NE(existing, nullptr);
  LOG_NoFiles();
  const char* unreachable = Keep(scratch_.File("no_such_dir/LOG.TXT"));
  // With files barred, creation removes LOG_OUT_FILE from the outputs instead of failing. This is
  // why the folder that does not exist causes no error here.
  LOG* log = LOG_Create(0, LOG_OUT_FILE | LOG_OUT_CALLBACK, unreachable);
  ASSERT_NE(log, nullptr);  // no file is opened, so the missing folder does not matter
  EXPECT_EQ(log->outputs, static_cast<uint32_t>(LOG_OUT_CALLBACK));
  EXPECT_EQ(log->file, -1);
  LOG_SetCallback(log, &Collect);
  LOG_Write(log, LOG_INFO, "still works");
  // This log was created before the switch, so it keeps its file. It has no callback, which leaves
  // g_received with one entry.
  LOG_Write(existing, LOG_INFO, "existing log keeps its file");
  EXPECT_EQ(g_received, (std::vector<std::string>{"still works"}));
  EXPECT_EQ(LOG_Close(log), 0);
  EXPECT_EQ(LOG_Close(existing), 0);
  EXPECT_EQ(ScratchDir::Read(scratch_.File("EXISTING.TXT")), "INFO: existing log keeps its file\r\n");

  LOG_AllowFiles();
  // Once files are allowed again, the same path makes creation fail. The earlier success came from
  // skipping the open.
  EXPECT_EQ(LOG_Create(0, LOG_OUT_FILE, unreachable), nullptr);
}

TEST_F(LogTest, ConcurrentWritersNeverMixLines) {
  LOG* log = FileLog(LOG_FLAG_NEWFILE);
  ASSERT_NE(log, nullptr);
  constexpr int kLines = 300;
  // Each text ends in a run of its writer's tag, so that interleaved writes would show.
  auto Text = [](char tag, int i) {
    return std::string(1, tag) + "-" + std::to_string(i) + "-" + std::string(40, tag);
  };
  auto writer = [log, Text](char tag) {
    for (int i = 0; i < kLines; ++i) LOG_Write(log, LOG_INFO, Text(tag, i).c_str());
  };
  std::set<std::string> expected;
  for (char tag : {'a', 'b'}) {
    // getline splits on "\n" and keeps the "\r" of each CRLF, so the expected lines end in "\r".
    for (int i = 0; i < kLines; ++i) expected.insert("INFO: " + Text(tag, i) + "\r");
  }
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  ASSERT_EQ(LOG_Close(log), 0);
  std::istringstream lines(ScratchDir::Read(scratch_.File("LOG.TXT")));
  for (std::string line; std::getline(lines, line);) {
    // erase returns 1 only for a line that is expected and not yet seen. A repeated or mixed line
    // finds nothing to erase.
    ASSERT_EQ(expected.erase(line), 1u) << "mixed or repeated line: " << line;
  }
  // An empty set means all 600 lines, 300 from each writer, arrived.
  EXPECT_TRUE(expected.empty());
}

}  // namespace
