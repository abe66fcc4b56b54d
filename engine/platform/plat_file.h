// Low-level binary files by descriptor, with Windows-style names mapped onto the host (plat_path.h).
#pragma once
#include <cstdint>

enum PLAT_OpenFlags : unsigned {
  PLAT_OPEN_READ = 1,      // open for reading
  PLAT_OPEN_WRITE = 2,     // open for writing
  PLAT_OPEN_CREATE = 4,    // create when missing (the usual permissions less the umask)
  PLAT_OPEN_TRUNCATE = 8,  // empty an existing file
  PLAT_OPEN_APPEND = 16,   // every write goes to the end
  PLAT_OPEN_PRIVATE = 32,  // create a new file only the owner may read and write; fails when the name exists
};

// Opens a file with a combination of PLAT_OpenFlags; returns a descriptor >= 0 or -1.
int PLAT_FileOpen(const char* path, unsigned flags);
// Closes a descriptor; 0 or -1.
int PLAT_FileClose(int fd);
// Reads up to `count` bytes once (no retry on short reads); bytes read or -1.
int64_t PLAT_FileRead(int fd, void* buffer, uint64_t count);
// Writes up to `count` bytes once (no retry on short writes); bytes written or -1.
int64_t PLAT_FileWrite(int fd, const void* buffer, uint64_t count);
// Moves to an absolute position from the start of the file; 0 or -1.
int PLAT_FileSeek(int fd, int64_t position);
// Size of an open file in bytes, or -1.
int64_t PLAT_FileSizeOf(int fd);
// Removes a file; 0 or -1.
int PLAT_FileDelete(const char* path);
// Renames a file or folder, replacing an existing target file; 0 or -1.
int PLAT_FileRename(const char* from, const char* to);
// Flushes the content and the entries of a file or folder to disk, so that what was written or
// renamed in it survives a power loss; 0 or -1.
int PLAT_PathSync(const char* path);
// The errno-style number of the last failing call of this thread.
int PLAT_LastError();
// True when an error number of PLAT_LastError means the host refused permission: access rights,
// a read-only file system or a place that refuses writing to everyone.
bool PLAT_IsPermissionError(int error);
