// Start-up shared by the fuzz targets that only need the engine's allocator: plain mode, so that
// the sanitizers see every block and no table can fill up during a long run.
#include "engine/base/src/mem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BL_SetMemMode(BL_MEMMODE_PLAIN);
  return BL_Start(0) == 0 ? 0 : 1;
}
