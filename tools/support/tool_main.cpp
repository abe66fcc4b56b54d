// The common main program of the format tools.
#include "tools/support/tool_main.h"

#include <cstdio>

#include "tools/support/tool_args.h"
#include "tools/support/tool_env.h"

namespace {
// The exit status of a wrong command line.
constexpr int kUsageStatus = 2;
}  // namespace

int ToolMain_Run(int argc, char** argv, const char* name, const char* usage, TOOL_COMMAND command) {
  if (argc == 2 && (ToolArgs_Is(argv[1], "--help") || ToolArgs_Is(argv[1], "-h"))) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc < 2) {
    std::fputs(usage, stderr);
    return kUsageStatus;
  }
  if (!ToolEnv_Start(name)) return 1;
  const int status = command(argc, argv);
  std::fflush(stdout);
  ToolEnv_End();
  if (status < 0) {
    std::fputs(usage, stderr);
    return kUsageStatus;
  }
  return status;
}
