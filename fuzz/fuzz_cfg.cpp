// Fuzz target: configuration files of any content, parsed from a scratch file and then queried.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/common/src/file/cfg.h"
#include "engine/platform/plat_thread.h"

namespace {

char g_scratchName[4096];

void RemoveScratch() {
  std::remove(g_scratchName);
}

// The scratch file of this process; the thread id keeps parallel fuzzing jobs apart.
const char* ScratchName() {
  if (!g_scratchName[0]) {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("fuzz_cfg_" + std::to_string(PLAT_CurrentThreadId()) + ".ini");
    std::snprintf(g_scratchName, sizeof g_scratchName, "%s", path.string().c_str());
    std::atexit(RemoveScratch);
  }
  return g_scratchName;
}

bool WriteScratch(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(ScratchName(), "wb");
  if (!file) return false;
  bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// A found value never starts or ends with white space; anything else is a parser fault.
void CheckValue(const char* value) {
  if (!value) return;
  size_t length = std::strlen(value);
  if (length > 0 && (std::isspace(static_cast<unsigned char>(value[0])) ||
                     std::isspace(static_cast<unsigned char>(value[length - 1])))) {
    std::abort();
  }
}

// Line `index` (from 0) of the text, without its line feed; empty when the text has fewer lines.
std::string LineOf(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteScratch(data, size)) return 0;
  CFG* config = CFG_Open(ScratchName());
  if (!config) std::abort();  // the file was just written, so it must open
  static const char* const kQueries[][2] = {
      {"file_ctrl", "install_path"}, {"file_ctrl", "media_search"}, {"connect_data", "host"},
      {"connect_data", "port"},      {"", ""},                      {" A B ", "\tKey\r\n"},
  };
  for (const auto& query : kQueries) CheckValue(CFG_Get(config, query[0], query[1]));
  // The input's own first two lines as section and key reach sections that the input made.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string section = LineOf(text, 0);
  std::string key = LineOf(text, 1);
  if (!section.empty() && section[0] == '[') section.erase(0, 1);
  if (!section.empty() && section.back() == ']') section.pop_back();
  if (size_t equals = key.find('='); equals != std::string::npos) key.resize(equals);
  CheckValue(CFG_Get(config, section.c_str(), key.c_str()));
  CFG_Close(config);
  return 0;
}
