// korpack: packs a file into a KORPACK block or unpacks one, reporting like the engine's console
// routines. Exit status 0 on success, 1 when the work fails, 2 for a wrong command line.
#include <cstdio>
#include <cstring>

#include "engine/common/src/pack/korpack.h"
#include "tools/support/tool_env.h"

namespace {

constexpr const char* kUsage =
    "usage: korpack pack IN OUT     pack the file IN into the KORPACK block OUT\n"
    "       korpack unpack IN OUT   unpack the KORPACK block IN into the file OUT\n"
    "       korpack --help          show this text\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const bool pack = argc == 4 && std::strcmp(argv[1], "pack") == 0;
  const bool unpack = argc == 4 && std::strcmp(argv[1], "unpack") == 0;
  if (!pack && !unpack) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!ToolEnv_Start("korpack")) return 1;
  const int16_t result = pack ? KORPACK_PackFile(argv[2], argv[3]) : KORPACK_UnpackFile(argv[2], argv[3]);
  std::fflush(stdout);
  if (result != 0) {
    ToolEnv_Error(pack ? "packing failed" : "unpacking failed");
  }
  ToolEnv_End();
  return result == 0 ? 0 : 1;
}
