// Argument helpers of the format tools.
#include "tools/support/tool_args.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/support/tool_env.h"

bool ToolArgs_Is(const char* arg, const char* word) { return std::strcmp(arg, word) == 0; }

bool ToolArgs_ParseIndex(const char* text, int32_t* index) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > INT32_MAX) {
    ToolEnv_Fail(std::string("not an index: ") + text);
    return false;
  }
  *index = static_cast<int32_t>(value);
  return true;
}
