// FILECTRL: resolves the program's numbered data files, relative to the working directory or in
// one of eight search paths from the section "file_ctrl" of the configuration file (installation
// path, media path, and the root of the drive holding the program's CD when "media_search" is "ON").
// Main thread (and start-up) only; returned paths live in one work buffer until the next request.
#pragma once
#include <cstdint>

#include "engine/frame/src/dataman.h"

struct CFG;

// Entry flags.
enum FILECTRL_ENTRYFLAG : uint32_t {
  FILECTRL_LOCATED = 1,  // found; the path index tells where
  FILECTRL_BARE = 2,     // use the name without searching
};

// One entry of a program's file table; the table ends with an entry whose name is empty.
struct FILETABLE_ENTRY {
  char name[64];       // relative to a search path, Windows-style
  uint32_t flags;      // FILECTRL_ENTRYFLAG bits
  int16_t pathIndex;   // search path where it was found; -1 = the working directory
};

// Control flags.
enum FILECTRL_FLAG : uint32_t {
  FILECTRL_TABLE = 1,        // a file table is attached
  FILECTRL_MEDIA_PENDING = 2,
  FILECTRL_SKIP_AB = 4,      // the media search leaves out A: and B:
};

constexpr int32_t FILECTRL_PATHS = 8;
constexpr int32_t FILECTRL_PATH_LENGTH = 256;

class FILECTRL : public DATAMAN {
 public:
  FILECTRL();
  ~FILECTRL() override = default;

  // Slot 2: attaches a file table whose entries are 0..highest.
  virtual void AttachTable(FILETABLE_ENTRY* table, int16_t highest);
  // Slot 3: detaches the table.
  virtual void DetachTable();
  // Slot 4: 1 when a table is attached.
  virtual int32_t TableAttached() const;
  // Slot 5: empties the eight search paths.
  virtual void ClearPaths();
  // Slot 6: stores a path (at most 255 characters) in the first empty slot; 0, or -1 when too long
  // or all eight are used.
  virtual int16_t AddPath(const char* path);
  // Slot 7: reads section "file_ctrl": "install_path" and "media_path" become search paths unless
  // "invalid" (then the result is -1), "media_search" = "ON" (exact case) sets the pending search.
  virtual int16_t ReadSettings(const CFG* config);
  // Slot 8: opens the configuration file and reads its settings; -1 when it cannot be read.
  virtual int16_t ReadConfigFile(const char* fileName);
  // Slot 9: an entry's path in `directory`: the bare name for an entry flagged bare, otherwise
  // directory + "\" + name when that file exists; null otherwise.
  virtual const char* PathInDirectory(const char* directory, int16_t index);
  // Slot 10: directory + "\" + the entry's name (the bare name for a null directory) when that file
  // exists, in the work buffer; null otherwise.
  virtual const char* Try(const char* directory, const FILETABLE_ENTRY* entry);
  // Slot 11: finds the entry in the working directory, then in the search paths in slot order, and
  // marks it located; null when it is nowhere (it is searched again next time).
  virtual const char* Locate(FILETABLE_ENTRY* entry);
  // Slot 12: the media search for `file` (see slot 13).
  virtual const char* SearchMedia(const char* file);
  // Slot 13: only while the search is pending: tries the drives D: .. Z:, then A:, B: (unless
  // skipped) and C:, and takes the first whose root holds `file`; its root ("E:\") becomes a search
  // path and is returned. The working directory is restored. Null when no drive holds the file.
  virtual const char* MediaSearchBody(const char* file);
  // Slots 14 to 19: the pending and skip flags.
  virtual int32_t MediaPending() const;
  virtual void SetMediaPending();
  virtual void ClearMediaPending();
  virtual int32_t SkipAB() const;
  virtual void SetSkipAB();
  virtual void ClearSkipAB();
  // Slot 20: the path of file `index` (located if needed); null for an index outside 0..highest or
  // a file that cannot be found.
  virtual const char* PathOf(int16_t index);

  // The search path in slot `index` ("" when unused).
  const char* SearchPath(int32_t index) const { return paths[index]; }

 private:
  // Joins directory and name with a "\" into the work buffer; false when it does not fit.
  bool Join(const char* directory, const char* name);

  uint32_t flags = 0;
  FILETABLE_ENTRY* table = nullptr;
  int16_t highest = 0;
  char paths[FILECTRL_PATHS][FILECTRL_PATH_LENGTH] = {};
  char work[FILECTRL_PATH_LENGTH] = {};
};
