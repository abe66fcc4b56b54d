// Path kinds and resolved paths behind plat_fsinfo.h.
#include "engine/platform/plat_fsinfo.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "engine/platform/plat_path.h"

PLAT_PathKind PLAT_PathKindOf(const char* path) {
  char mapped[4096];
  struct stat info;
  // lstat, so a link is reported as a link, not by its target; any failure, mapping included,
  // counts as missing.
  if (!path || PLAT_MapPath(path, mapped, sizeof mapped) != 0 || lstat(mapped, &info) != 0) return PLAT_PATH_MISSING;
  if (S_ISLNK(info.st_mode)) return PLAT_PATH_LINK;
  if (S_ISDIR(info.st_mode)) return PLAT_PATH_FOLDER;
  return S_ISREG(info.st_mode) ? PLAT_PATH_FILE : PLAT_PATH_OTHER;
}

int PLAT_RealPath(const char* path, char* out, size_t size) {
  char mapped[4096];
  char resolved[PATH_MAX];
  // realpath needs the path to exist and resolves links, "." and ".."; a result longer than `size`
  // gives -1 rather than being cut.
  if (!path || !out || PLAT_MapPath(path, mapped, sizeof mapped) != 0 || !realpath(mapped, resolved)) return -1;
  const int length = std::snprintf(out, size, "%s", resolved);
  return length >= 0 && static_cast<size_t>(length) < size ? 0 : -1;
}
