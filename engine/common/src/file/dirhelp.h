// Directory helpers: listing the matches of a wildcard pattern, and changing, creating and
// querying directories. Paths are Windows-style names (backslashes).
#pragma once
#include <cstddef>
#include <cstdint>

class PTRARY;

// Flags of a directory entry; exactly one of DIR_FILE and DIR_DIRECTORY is set.
enum DIR_FLAG : uint32_t {
  DIR_FILE = 1,
  DIR_DIRECTORY = 2,
  DIR_ARCHIVE = 4,
  DIR_HIDDEN = 8,
  DIR_READONLY = 32,
  DIR_SYSTEM = 64,
};

constexpr size_t DIR_NAME_LENGTH = 128;  // longer names are cut to this many characters

// One listed name.
struct DIR_ENTRY {
  uint32_t flags;                    // DIR_FLAG bits
  char name[DIR_NAME_LENGTH + 1];    // NUL-terminated
};

// Lists the matches of `pattern` (wildcards * and ? in the last component, for example
// "gfx\*.bcf") in the order found, as a pointer array of DIR_ENTRY items that owns them (release
// it with Destroy). Null when nothing matches or memory runs out (the latter is logged).
PTRARY* DIR_Read(const char* pattern);
// Makes `path` the working directory; 0 or -1.
int16_t DIR_ChangeDir(const char* path);
// Creates the directory `path`; 0 or -1.
int16_t DIR_MakeDir(const char* path);
// Copies the working directory into `buffer` of `size` bytes; buffer, or null when it does not fit.
char* DIR_GetCwd(char* buffer, size_t size);
