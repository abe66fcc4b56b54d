// korpack: packs a file into a KORPACK block or unpacks one, reporting like the engine's console
// routines. Exit status 0 on success, 1 when the work fails, 2 for a wrong command line.
#include <cstdio>

#include "engine/common/src/pack/korpack.h"
#include "tools/support/tool_args.h"
#include "engine/common/src/base/tool_env.h"
#include "tools/support/tool_main.h"

namespace {

constexpr const char* kUsage =
    "usage: korpack pack IN OUT     pack the file IN into the KORPACK block OUT\n"
    "       korpack unpack IN OUT   unpack the KORPACK block IN into the file OUT\n"
    "       korpack --help          show this text\n";

// Runs the command line's command; -1 when the command line is wrong.
int Run(int argc, char** argv) {
  const bool pack = argc == 4 && ToolArgs_Is(argv[1], "pack");
  const bool unpack = argc == 4 && ToolArgs_Is(argv[1], "unpack");
  if (!pack && !unpack) return -1;
  if (!ToolArgs_Distinct(argv[3], argv[2])) return 1;
  const int16_t result = pack ? KORPACK_PackFile(argv[2], argv[3]) : KORPACK_UnpackFile(argv[2], argv[3]);
  if (result == 0) return 0;
  std::fflush(stdout);  // the engine's progress lines come before the failure line
  return ToolEnv_Fail(pack ? "packing failed" : "unpacking failed");
}

}  // namespace

int main(int argc, char** argv) { return ToolMain_Run(argc, argv, "korpack", kUsage, &Run); }
