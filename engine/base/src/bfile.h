// BASELIB IO: a table of open files addressed by 16-bit handles (0..49, -1 = none), with failures
// reported through the base error messages. The table has no lock: one thread at a time uses it.
#pragma once
#include <cstdint>

// Open modes of OpenFile; every mode is binary and new files get owner read and write permission.
enum BL_OPENMODE : int16_t {
  BL_OPEN_READ = 1,      // read an existing file
  BL_OPEN_WRITE = 2,     // write, create when missing, keep the contents
  BL_OPEN_UPDATE = 3,    // read and write an existing file
  BL_OPEN_APPEND = 4,    // read and write at the end, create when missing
  BL_OPEN_NEW = 8,       // read and write a new or emptied file
};

constexpr int16_t BL_FILE_ENTRIES = 50;
constexpr uint16_t BL_FILE_OPEN = 0x10;  // entry status of an open file

// One file table entry; status 0 = free.
struct BL_FILEENTRY {
  uint16_t status;
  int32_t descriptor;
};

// The file table; one global instance.
struct BL_FILETABLE {
  uint16_t state;      // bit 1 = initialised
  uint16_t openCount;  // number of open entries
  BL_FILEENTRY entries[BL_FILE_ENTRIES];
};

// Clears the global table and marks it initialised; -1 (reported) when it already is.
int16_t InitBL();
// Closes every open entry of `table` (null = the global one); -1 (reported) when not initialised.
int16_t FreeBL(BL_FILETABLE* table);
// Opens `path` (Windows-style) in a BL_OPENMODE into the lowest free entry; the handle or -1.
int16_t OpenFile(const char* path, int16_t mode);
// Closes an open handle; 0 or -1.
int16_t CloseFile(int16_t handle);
// Reads exactly `count` bytes in one call; 0, or -1 on an error or a short read.
int16_t ReadFile(int16_t handle, void* buffer, uint32_t count);
// Writes exactly `count` bytes in one call; 0, or -1 on an error or a short write.
int16_t WriteFile(int16_t handle, const void* buffer, uint32_t count);
// Moves to `position` bytes from the start of the file (`origin` is ignored); 0 or -1.
int16_t SeekFile(int16_t handle, int16_t origin, int32_t position);
// Size in bytes of the file at `path` (need not be open), or -1.
int32_t LengthFile(const char* path);
// 1 when `path` can be opened for reading, else 0.
int16_t ExistFile(const char* path);
// Deletes the file at `path`; 1 on success, else 0.
int16_t DeleteFileBL(const char* path);
