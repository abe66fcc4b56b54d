// The common main program of the format tools.
#include "tools/support/tool_main.h"

#include <cstdio>

#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"

namespace {
// The exit status of a wrong command line.
constexpr int kUsageStatus = 2;
// The exit status of a command that failed after reporting.
constexpr int kFailedStatus = 1;

// Flushes stdout; false, reported on stderr, when anything written there was lost (a full disk).
bool OutputWritten(const char* name) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: cannot write the output\n", name);
  return false;
}
}  // namespace

int ToolMain_Run(int argc, char** argv, const char* name, const char* usage, TOOL_COMMAND command) {
  if (argc == 2 && (ToolArgs_Is(argv[1], "--help") || ToolArgs_Is(argv[1], "-h"))) {
    std::fputs(usage, stdout);
    return OutputWritten(name) ? 0 : kFailedStatus;
  }
  if (argc < 2) {
    std::fputs(usage, stderr);
    return kUsageStatus;
  }
  if (!ToolEnv_Start(name)) return kFailedStatus;
  int status = command(argc, argv);
  if (!OutputWritten(name) && status == 0) status = kFailedStatus;
  ToolEnv_End();
  if (status < 0) {
    std::fputs(usage, stderr);
    return kUsageStatus;
  }
  return status;
}
