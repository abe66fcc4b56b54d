// Frame statistics: the summary of work times, the recording by the screen loops' frame start and
// frame wait, and the statistics file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frame/src/framestats.h"
#include "engine/frame/src/prgframe.h"

namespace {

// Returns the whole file as text, or an empty string if it cannot be opened.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::filesystem::path TempFile(const std::string& name) {
  // The random seed in the name keeps concurrent runs from sharing a file.
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
}

TEST(FrameStatsSummary, PercentilesAreNearestRankAndOnlyPassesOverTheBudgetCount) {
  std::vector<uint32_t> times;
  // Filling the times in descending order shows that FRAMESTATS_Summarise sorts them itself.
  for (uint32_t ms = 100; ms >= 1; --ms) times.push_back(ms * 1000);  // 1..100 ms, unsorted
  FRAMESTATS_SUMMARY s = FRAMESTATS_Summarise(times, 25000);
  EXPECT_EQ(s.frames, 100u);
  // Times are in microseconds and reported in milliseconds. By nearest rank, p50 of 100 values is
  // the 50th smallest, 50 ms.
  EXPECT_DOUBLE_EQ(s.p50Ms, 50);
  EXPECT_DOUBLE_EQ(s.p90Ms, 90);
  EXPECT_DOUBLE_EQ(s.p99Ms, 99);
  EXPECT_DOUBLE_EQ(s.maxMs, 100);
  EXPECT_EQ(s.overBudget, 75u);  // 26..100 ms; a pass of exactly 25 ms keeps to the budget

  struct Case {
    std::vector<uint32_t> times;
    double p50, p99, max;
    uint32_t over;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{1500}, 1.5, 1.5, 1.5, 0},
      {{25000, 25001}, 25, 25.001, 25.001, 1},
      {{300, 100, 200}, 0.2, 0.3, 0.3, 0},
  };
  for (const Case& c : cases) {
    // The case is const, so FRAMESTATS_Summarise gets a mutable copy.
    std::vector<uint32_t> copy = c.times;
    s = FRAMESTATS_Summarise(copy, 25000);
    EXPECT_EQ(s.frames, c.times.size());
    EXPECT_DOUBLE_EQ(s.p50Ms, c.p50) << c.times.size();
    EXPECT_DOUBLE_EQ(s.p99Ms, c.p99) << c.times.size();
    EXPECT_DOUBLE_EQ(s.maxMs, c.max) << c.times.size();
    EXPECT_EQ(s.overBudget, c.over) << c.times.size();
  }
}

TEST(FrameStatsSummary, TheFileHasOneKeyALine) {
  FRAMESTATS_SUMMARY s;
  s.frames = 3;
  s.p50Ms = 0.5;
  s.p90Ms = 1.25;
  s.p99Ms = 2;
  s.maxMs = 40.125;
  s.overBudget = 1;
  // Each value is written with three decimals, and the budget of 25000 microseconds is written as
  // 25.000 ms.
  EXPECT_EQ(FRAMESTATS_Text(s, 25000),
            "frames=3\np50_ms=0.500\np90_ms=1.250\np99_ms=2.000\nmax_ms=40.125\nover_budget=1\nbudget_ms=25.000\n");
}

TEST(FrameStatsRecording, EachFrameStartAndWaitRecordsOnePassAndTheEndWritesTheFile) {
  const std::filesystem::path file = TempFile("framestats");
  // A non-empty path turns recording on.
  FRAMESTATS_Start(file.string().c_str());
  ASSERT_TRUE(FRAMESTATS_On());
  PRGFRAME_BASE frame;
  for (int i = 0; i < 3; ++i) {
    frame.FrameStart();
    // While recording, FrameStart stamps a non-zero work start.
    EXPECT_NE(frame.workStart, 0u);
    frame.FrameWait(PRGFRAME_FPS);
  }
  frame.FrameWait(PRGFRAME_FPS);  // a second wait of the same pass is not another pass
  EXPECT_EQ(FRAMESTATS_Finish(), 0);
  EXPECT_FALSE(FRAMESTATS_On());
  const std::string text = ReadFile(file);
  // The file opens with the pass count.
  EXPECT_EQ(text.rfind("frames=3\n", 0), 0u) << text;
  // The three passes do almost no work, so none exceeds the budget.
  EXPECT_NE(text.find("\nover_budget=0\n"), std::string::npos) << text;
  std::filesystem::remove(file);
}

TEST(FrameStatsRecording, OffNothingIsMeasuredAndNoFileIsWritten) {
  // A null path and an empty path both leave recording off.
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    FRAMESTATS_Start(path);
    EXPECT_FALSE(FRAMESTATS_On());
    PRGFRAME_BASE frame;
    frame.FrameStart();
    // With recording off, the work start stays at zero.
    EXPECT_EQ(frame.workStart, 0u);
    frame.FrameWait(PRGFRAME_FPS);
    EXPECT_EQ(FRAMESTATS_Finish(), 0);
  }
}

TEST(FrameStatsRecording, AFileThatCannotBeWrittenIsReportedAndTheRecordingEnds) {
  // The folder is never created, so the file cannot be opened for writing.
  const std::string path = (TempFile("no-such-folder") / "frames.txt").string();
  FRAMESTATS_Start(path.c_str());
  // One recorded pass gives FRAMESTATS_Finish something to write.
  FRAMESTATS_Record(FRAMESTATS_Clock());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FRAMESTATS_Finish(), -1);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("ENGINE_FRAMESTATS: cannot write the frame statistics file " + path), std::string::npos)
      << message;
  // Recording ends even though the write failed.
  EXPECT_FALSE(FRAMESTATS_On());
}

}  // namespace
