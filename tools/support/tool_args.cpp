// Argument helpers of the format tools.
#include "tools/support/tool_args.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/plat_path.h"

#include "engine/common/src/base/tool_env.h"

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

namespace {

// The path the engine's file calls reach for `name`, made absolute with "." and ".." and links
// of its existing part resolved; empty when it cannot be worked out.
std::filesystem::path Resolved(const char* name) {
  char mapped[4096];
  if (PLAT_MapPath(name, mapped, sizeof mapped) != 0) return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(mapped, error);
  return error ? std::filesystem::path() : path;
}

}  // namespace

bool ToolArgs_Distinct(const char* output, const char* other) {
  const std::filesystem::path first = Resolved(output), second = Resolved(other);
  std::error_code error;
  const bool same = std::strcmp(output, other) == 0 || (!first.empty() && first == second) ||
                    std::filesystem::equivalent(first, second, error);
  if (same) ToolEnv_Fail(std::string(output) + " and " + other + " are the same file");
  return !same;
}
