// Windows-style names onto host paths: separators, drive letters and case-insensitive components.
#include "engine/platform/plat_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kDriveTableSize = 2048;
char g_driveTable[kDriveTableSize];
bool g_driveTableLoaded = false;
std::mutex g_driveMutex;

// Copies the folder for drive `letter` into `out`; false when the table has none.
bool LookUpDrive(char letter, char* out, size_t size) {
  std::lock_guard<std::mutex> lock(g_driveMutex);
  if (!g_driveTableLoaded) {
    const char* env = std::getenv("ENGINE_DRIVES");
    std::snprintf(g_driveTable, kDriveTableSize, "%s", env ? env : "");
    g_driveTableLoaded = true;
  }
  const char* entry = g_driveTable;
  while (*entry) {
    const char* end = entry + std::strcspn(entry, ",;");
    if (end - entry >= 2 && entry[1] == '=' &&
        std::toupper(static_cast<unsigned char>(entry[0])) == std::toupper(static_cast<unsigned char>(letter))) {
      size_t length = static_cast<size_t>(end - entry - 2);
      if (length + 1 > size) return false;
      std::memcpy(out, entry + 2, length);
      out[length] = '\0';
      return true;
    }
    entry = *end ? end + 1 : end;
  }
  return false;
}

bool Exists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

// Looks in folder `dir` for an entry equal to `component` without regard to case.
bool FindFolded(const char* dir, const char* component, char* found, size_t size) {
  DIR* handle = opendir(*dir ? dir : ".");
  if (!handle) return false;
  bool matched = false;
  while (dirent* entry = readdir(handle)) {
    if (strcasecmp(entry->d_name, component) == 0 && std::strlen(entry->d_name) < size) {
      std::strcpy(found, entry->d_name);
      matched = true;
      break;
    }
  }
  closedir(handle);
  return matched;
}

}  // namespace

void PLAT_SetDriveTable(const char* table) {
  std::lock_guard<std::mutex> lock(g_driveMutex);
  if (table) {
    std::snprintf(g_driveTable, kDriveTableSize, "%s", table);
    g_driveTableLoaded = true;
  } else {
    g_driveTableLoaded = false;
  }
}

int PLAT_MapPath(const char* name, char* out, size_t size) {
  if (!name || !out || size == 0) return -1;
  char source[4096];
  size_t sourceLength = 0;
  size_t driveEnd = 0;  // length of the drive folder at the start of `source`, 0 without one
  const char* rest = name;

  // A drive letter becomes its folder from the drive table; unknown drives stay as written.
  if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    char folder[1024];
    if (LookUpDrive(name[0], folder, sizeof folder)) {
      sourceLength = std::strlen(folder);
      if (sourceLength + 2 > sizeof source) return -1;
      std::memcpy(source, folder, sourceLength);
      if (sourceLength == 0 || source[sourceLength - 1] != '/') source[sourceLength++] = '/';
      driveEnd = sourceLength;
      rest = name + 2;
    }
  }
  for (; *rest; ++rest) {
    char c = *rest == '\\' ? '/' : *rest;
    if (c == '/' && sourceLength > 0 && source[sourceLength - 1] == '/') continue;
    if (sourceLength + 1 >= sizeof source) return -1;
    source[sourceLength++] = c;
  }
  source[sourceLength] = '\0';

  // Walk the components, keeping each that exists and folding case where it does not.
  size_t outLength = 0;
  const char* cursor = source;
  if (*cursor == '/') {
    if (size < 2) return -1;
    out[outLength++] = '/';
    ++cursor;
  }
  out[outLength] = '\0';
  bool resolving = true;
  size_t driveRoot = 0;  // length of `out` at the drive folder once the walk has passed it
  while (*cursor) {
    if (driveEnd > 0 && driveRoot == 0 && static_cast<size_t>(cursor - source) >= driveEnd) driveRoot = outLength;
    const char* end = std::strchr(cursor, '/');
    size_t length = end ? static_cast<size_t>(end - cursor) : std::strlen(cursor);
    char component[1024];
    if (length >= sizeof component) return -1;
    std::memcpy(component, cursor, length);
    component[length] = '\0';
    cursor = end ? end + 1 : cursor + length;

    // Below a drive folder "." and ".." are taken at once, and ".." stops at the drive folder as
    // it stops at a drive's root on the classic system, so a name never leaves its drive.
    if (driveRoot > 0 && (std::strcmp(component, ".") == 0 || std::strcmp(component, "..") == 0)) {
      if (component[1] == '.' && outLength > driveRoot) {
        do {
          --outLength;
        } while (outLength > driveRoot && out[outLength - 1] != '/');
        out[outLength] = '\0';
        resolving = Exists(out);
      }
      continue;
    }

    char candidate[4096];
    std::snprintf(candidate, sizeof candidate, "%s%s", out, component);
    if (resolving && !Exists(candidate)) {
      char folded[1024];
      char dir[4096];
      std::snprintf(dir, sizeof dir, "%s", out);
      if (FindFolded(dir, component, folded, sizeof folded)) {
        std::snprintf(component, sizeof component, "%s", folded);
      } else {
        resolving = false;
      }
    }
    size_t needed = outLength + std::strlen(component) + (end ? 1 : 0);
    if (needed + 1 > size) return -1;
    std::memcpy(out + outLength, component, std::strlen(component));
    outLength += std::strlen(component);
    if (end) out[outLength++] = '/';
    out[outLength] = '\0';
  }
  if (outLength == 0) {
    if (size < 2) return -1;
    std::strcpy(out, ".");
  }
  return 0;
}
