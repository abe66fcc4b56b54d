// FListe: the file list of an update packet (entry 0 of the packet, and the file-list file).
//
// Record layout (32-bit little-endian): count n (signed), reserved (written 0), reserved (written
// 0), then n entries of 80 bytes: name (64, zero-terminated), size, size again, CRC-32 of the
// content, reserved 0.
#pragma once
#include <cstdint>
#include <cstdio>

#include "engine/common/src/list/objlist.h"

constexpr uint32_t FLISTE_HEAD_SIZE = 12;
constexpr uint32_t FLISTE_ENTRY_SIZE = 80;
constexpr uint32_t FLISTE_NAME_SIZE = 64;  // including the terminating zero

// One file of the list.
struct FLISTE_ENTRY {
  char name[FLISTE_NAME_SIZE];  // path relative to the program's working directory, zero-terminated
  int32_t size;                 // file size in bytes
  int32_t sizeAgain;            // written equal to size
  uint32_t crc;                 // CRC-32 of the content (start value 0)
};

// Flat copy of a list, for installation: count entries in one array.
struct FLISTE_FLAT {
  int32_t count;
  FLISTE_ENTRY* entries;
};

// Frees a flat copy made by FListe::MakeFlat (null is ignored).
void FLISTE_FreeFlat(FLISTE_FLAT* flat);

// A doubly linked list of entries with its count. Failures are logged at 16 on the default log.
class FListe {
 public:
  FListe();
  ~FListe();
  FListe(const FListe&) = delete;
  FListe& operator=(const FListe&) = delete;

  // Removes every entry.
  void Clear();
  // Number of entries.
  int32_t Count() const;
  // Appends a copy of the entry; 0, or -1 when it cannot be allocated or its name is not terminated.
  int16_t Append(const FLISTE_ENTRY& entry);
  // Appends the file `fileName` with the size and checksum of its content; 0, or -1 when the name is
  // longer than 63 characters or the file cannot be loaded.
  int16_t AddFile(const char* fileName);
  // Clears the list and fills it from a file-list record of `length` bytes. A negative count, a
  // count that runs past the data or a name without its terminating zero is refused (-1, list empty).
  int16_t FillFromRecord(const void* record, uint32_t length);
  // Clears the list and builds it from a TCF text library of file names: every TEXT token from the
  // second one on names a file (AddFile). 0, or -1 with the list empty.
  int16_t BuildFromTextLibrary(const char* tcfFileName);
  // The file-list record of the list: a new memory-manager block and its length; null on failure.
  void* MakeRecord(uint32_t* length) const;
  // Writes the record as the file `fileName`; 0 or -1.
  int16_t WriteFile(const char* fileName) const;
  // Clears the list and reads it from a file-list file; 0 or -1 (list empty).
  int16_t ReadFile(const char* fileName);
  // Prints the list: "\nMax: %d", one "\n#%02d: '%-12s', size:%10d, crc:%10d" line per entry
  // numbered from 1, then "\n\n".
  void Print(std::FILE* out) const;
  // A flat copy of the entries (free it with FLISTE_FreeFlat), or null when it cannot be allocated.
  FLISTE_FLAT* MakeFlat() const;

 private:
  OBJLIST list_;
};
