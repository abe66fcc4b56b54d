// Directory search with wildcard patterns and the working directory, on Windows-style names.
#pragma once
#include <cstddef>

enum PLAT_DirAttr : unsigned {
  PLAT_ATTR_ARCHIVE = 0x01,
  PLAT_ATTR_HIDDEN = 0x02,     // name starts with a dot
  PLAT_ATTR_READONLY = 0x04,   // the owner may not write it
  PLAT_ATTR_SYSTEM = 0x08,     // not a regular file or folder (device, socket, pipe)
  PLAT_ATTR_DIRECTORY = 0x10,
};

// One match of a directory search.
struct PLAT_DirEntry {
  char name[256];
  unsigned attributes;  // PLAT_DirAttr bits
};

struct PLAT_DirSearch;

// Starts a search for a pattern such as "gfx\*.bcf" (wildcards * and ? in the last component,
// matched without regard to case) and fills the first match. Null when nothing matches.
PLAT_DirSearch* PLAT_DirFindFirst(const char* pattern, PLAT_DirEntry* first);
// Fills the next match; 0, or -1 when there is none.
int PLAT_DirFindNext(PLAT_DirSearch* search, PLAT_DirEntry* next);
// Ends a search.
void PLAT_DirFindClose(PLAT_DirSearch* search);

// Changes the working directory; 0 or -1.
int PLAT_DirChange(const char* path);
// Creates a directory (owner rights); 0 or -1.
int PLAT_DirMake(const char* path);
// Removes an empty directory; 0 or -1.
int PLAT_DirRemove(const char* path);
// Copies the working directory into `buffer`; returns buffer, or null when it does not fit.
char* PLAT_DirGetCwd(char* buffer, size_t size);
