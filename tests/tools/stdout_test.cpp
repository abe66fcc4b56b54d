// A tool whose listing cannot be written to stdout (a full disk) fails instead of reporting success.
#include <cstdlib>
#include <string>

#include "tests/tools/tool_run.h"

namespace {

using ToolStdout = ToolTest;

TEST_F(ToolStdout, AListingLostOnAFullDeviceIsAFailure) {
  ASSERT_EQ(0, Run(BCF_TOOL, {"build", Path("c.bcf"), Write("a.txt", "some text")}).status);
  ASSERT_EQ(0, Run(BCF_TOOL, {"tcf-build", Path("a.txt"), Path("t.tcf")}).status);
  struct Case {
    const char* program;
    std::string args;
  } cases[] = {
      {BCF_TOOL, "list '" + Path("c.bcf") + "'"},
      {BCF_TOOL, "tcf-dump '" + Path("t.tcf") + "' 0"},
      {BCF_TOOL, "--help"},
      {KORPACK_TOOL, "--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The same command with stdout in a file succeeds, so only the lost output makes the difference.
    const std::string base = std::string("'") + c.program + "' " + c.args;
    ASSERT_EQ(0, std::system((base + " >'" + Path("out.txt") + "' 2>/dev/null").c_str()));
    const std::string full = base + " >/dev/full 2>'" + Path("err.txt") + "'; echo $? >'" + Path("rc.txt") + "'";
    ASSERT_EQ(0, std::system(full.c_str()));
    EXPECT_EQ(1, std::atoi(Read("rc.txt").c_str()));
    EXPECT_NE(std::string::npos, Read("err.txt").find("cannot write the output")) << Read("err.txt");
  }
}

}  // namespace
