// Test helper: counts the memory manager's live blocks that were allocated by one source file,
// so that a test can see leaks of the code under test apart from its own allocations.
#pragma once
#include <cstring>
#include <string>

#include "engine/base/src/mem.h"

// Live blocks whose recorded source file name ends in `sourceFile` (for example "filehelp.cpp").
inline int HeldBlocksFrom(const char* sourceFile) {
  static std::string wanted;
  static int count;
  wanted = std::string("/") + sourceFile + " ADR:";
  count = 0;
  BL_ReportMem([](const char* line) {
    if (std::strstr(line, wanted.c_str())) ++count;
  });
  return count;
}
