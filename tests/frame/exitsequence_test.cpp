// The exit sequence of a window close when the main thread does not answer within its stop limit:
// the engine the thread still uses must not be released under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/programs/process.h"

namespace {

size_t Count(const ProcessResult& run, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(run.lines.begin(), run.lines.end(),
                                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(ExitSequenceTest, AMainThreadThatDoesNotStopKeepsTheEngineAndTheProcessEnds) {
  Scratch scratch;
  ProcessResult run = RunProcess(Quote(STUBBORN_PROGRAM), scratch.path(),
                                 {{"ENGINE_VIDEO", "headless"}, {"ENGINE_LOG", "stderr"}}, 30);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Count(run, "MAIN: EXIT requested. Stop set."), 1u);
  EXPECT_EQ(Count(run, "MAIN: MainThread did not stop in time."), 1u);
  EXPECT_EQ(Count(run, "stubborn: the engine was released under the running thread"), 0u);
  // The process ends at once: neither the display nor the memory system is released.
  EXPECT_EQ(Count(run, "GFXSYS: GfxSystem removed."), 0u);
  EXPECT_EQ(Count(run, "MEMORY RESULT:"), 0u);
  EXPECT_EQ(Count(run, "stubborn: main program ended"), 0u);
}

}  // namespace
