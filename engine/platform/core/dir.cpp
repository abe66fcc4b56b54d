// Directory search and working directory behind plat_dir.h.
#include "engine/platform/plat_dir.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/plat_path.h"

struct PLAT_DirSearch {
  DIR* handle;
  char folder[4096];
  char pattern[4096];
};

namespace {

// Fills `entry` with the next name of the search that matches its pattern; false at the end.
bool NextMatch(PLAT_DirSearch* search, PLAT_DirEntry* entry) {
  while (dirent* item = readdir(search->handle)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    if (fnmatch(search->pattern, item->d_name, FNM_CASEFOLD) != 0) continue;
    char full[4096 + 256];
    std::snprintf(full, sizeof full, "%s/%s", search->folder, item->d_name);
    struct stat info;
    if (lstat(full, &info) != 0) continue;
    std::snprintf(entry->name, sizeof entry->name, "%s", item->d_name);
    unsigned attributes = 0;
    if (S_ISDIR(info.st_mode)) {
      attributes |= PLAT_ATTR_DIRECTORY;
    } else if (S_ISREG(info.st_mode)) {
      attributes |= PLAT_ATTR_ARCHIVE;
    } else {
      attributes |= PLAT_ATTR_SYSTEM;
    }
    if (item->d_name[0] == '.') attributes |= PLAT_ATTR_HIDDEN;
    if (!(info.st_mode & S_IWUSR)) attributes |= PLAT_ATTR_READONLY;
    entry->attributes = attributes;
    return true;
  }
  return false;
}

// Copies the last component of a search pattern into `out` as an fnmatch pattern: * and ? stay
// wildcards, while '[' (a character class for fnmatch) is made literal as on the classic system.
// False when it does not fit.
bool CopyPattern(const char* component, char* out, size_t size) {
  size_t length = 0;
  for (; *component; ++component) {
    const bool bracket = *component == '[';
    if (length + (bracket ? 3 : 1) >= size) return false;
    if (bracket) {
      std::memcpy(out + length, "[[]", 3);
      length += 3;
    } else {
      out[length++] = *component;
    }
  }
  out[length] = '\0';
  return true;
}

}  // namespace

PLAT_DirSearch* PLAT_DirFindFirst(const char* pattern, PLAT_DirEntry* first) {
  if (!pattern || !first) return nullptr;
  char mapped[4096];
  if (PLAT_MapPath(pattern, mapped, sizeof mapped) != 0) return nullptr;
  auto* search = static_cast<PLAT_DirSearch*>(std::calloc(1, sizeof(PLAT_DirSearch)));
  if (!search) return nullptr;
  const char* slash = std::strrchr(mapped, '/');
  if (slash) {
    size_t length = static_cast<size_t>(slash - mapped);
    std::snprintf(search->folder, sizeof search->folder, "%.*s", static_cast<int>(length == 0 ? 1 : length),
                  mapped);
  } else {
    std::strcpy(search->folder, ".");
  }
  bool fits = CopyPattern(slash ? slash + 1 : mapped, search->pattern, sizeof search->pattern);
  // "*.*" means every name on the classic system, including names without a dot.
  if (std::strcmp(search->pattern, "*.*") == 0) std::strcpy(search->pattern, "*");
  search->handle = fits ? opendir(search->folder) : nullptr;
  if (!search->handle || !NextMatch(search, first)) {
    PLAT_DirFindClose(search);
    return nullptr;
  }
  return search;
}

int PLAT_DirFindNext(PLAT_DirSearch* search, PLAT_DirEntry* next) {
  if (!search || !next) return -1;
  return NextMatch(search, next) ? 0 : -1;
}

void PLAT_DirFindClose(PLAT_DirSearch* search) {
  if (!search) return;
  if (search->handle) closedir(search->handle);
  std::free(search);
}

int PLAT_DirChange(const char* path) {
  char mapped[4096];
  if (!path || PLAT_MapPath(path, mapped, sizeof mapped) != 0) return -1;
  return chdir(mapped) == 0 ? 0 : -1;
}

int PLAT_DirMake(const char* path) {
  char mapped[4096];
  if (!path || PLAT_MapPath(path, mapped, sizeof mapped) != 0) return -1;
  // Less the process's umask, like any other program's folders.
  return mkdir(mapped, S_IRWXU | S_IRWXG | S_IRWXO) == 0 ? 0 : -1;
}

int PLAT_DirRemove(const char* path) {
  char mapped[4096];
  if (!path || PLAT_MapPath(path, mapped, sizeof mapped) != 0) return -1;
  return rmdir(mapped) == 0 ? 0 : -1;
}

char* PLAT_DirGetCwd(char* buffer, size_t size) { return getcwd(buffer, size); }
