// Main of the hooked test programs: runs the tests the way the programs run, with every allocation
// tracked by the memory manager. The memory system is never released here, because the test
// framework still frees its blocks after the tests have run.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/base/src/mem.h"

int main(int argc, char** argv) {
  BL_SetMemMode(BL_MEMMODE_TRACKING);
  if (BL_Start(1 << 17) != 0) {
    std::fprintf(stderr, "test main: cannot start the memory manager\n");
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
