// What a path names and where it really leads, so that writes can be kept inside a folder. Names
// are Windows-style and mapped onto the host like every file name (plat_path.h).
#pragma once
#include <cstddef>

enum PLAT_PathKind : int {
  PLAT_PATH_MISSING = 0,  // nothing under that name
  PLAT_PATH_FILE = 1,     // a regular file
  PLAT_PATH_FOLDER = 2,   // a folder
  PLAT_PATH_LINK = 3,     // a symbolic link (not followed)
  PLAT_PATH_OTHER = 4,    // a device, pipe or socket
};

// What `path` itself names; a link is reported as a link, not as what it leads to.
PLAT_PathKind PLAT_PathKindOf(const char* path);
// The absolute host path of the existing `path` with every link, "." and ".." resolved, into `out`
// of `size` bytes; 0, or -1 when the path does not exist or the result does not fit.
int PLAT_RealPath(const char* path, char* out, size_t size);
