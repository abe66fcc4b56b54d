// Checking and placing the names of received files.
#include "engine/net/src/netfilename.h"

#include <cstdio>
#include <cstring>

int32_t NET_IsBareFileName(const char* name) {
  // Null, empty and "." are refused, and so is any name containing "..", even one such as "a..b".
  if (!name || !name[0] || std::strcmp(name, ".") == 0 || std::strstr(name, "..")) return 0;
  for (const char* at = name; *at; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    // The cast to unsigned char keeps bytes from 0x80 up, such as UTF-8 letters, out of the
    // control-character test, so they pass.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return 0;
  }
  return 1;
}

int16_t NET_DownloadPath(const char* folder, const char* name, char* path, size_t size) {
  const bool bare = !folder || !folder[0];
  const size_t folderLength = bare ? 0 : std::strlen(folder);
  // folderLength is at least 1 here, because `bare` is false only when folder[0] is not zero.
  const bool needsSeparator = !bare && folder[folderLength - 1] != '/' && folder[folderLength - 1] != '\\';
  const int written = std::snprintf(path, size, "%s%s%s", bare ? "" : folder, needsSeparator ? "/" : "", name);
  // snprintf returns the length it wanted to write. For example, "dl", "/" and "a.txt" make 8
  // characters and need a size of 9; with a size of 8 the path is cut and -1 is returned.
  return written >= 0 && static_cast<size_t>(written) < size ? 0 : -1;
}

const char* NET_BareName(const char* path) {
  const char* bare = path;
  for (const char* at = path; *at; ++at) {
    if (*at == '/' || *at == '\\' || *at == ':') bare = at + 1;
  }
  return bare;
}
