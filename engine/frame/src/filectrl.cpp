// The file control: numbered data files, search paths and the media search.
#include "engine/frame/src/filectrl.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/src/bfile.h"
#include "engine/common/src/file/cfg.h"
#include "engine/common/src/file/dirhelp.h"

namespace {

constexpr const char* kSection = "file_ctrl";
// A configured path with exactly this value is not stored and makes ReadSettings return -1.
constexpr const char* kInvalid = "invalid";

// Drive numbers in search order: D: .. Z: (4..26), then A:, B:, C:.
constexpr int kDriveOrder[] = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                               19, 20, 21, 22, 23, 24, 25, 26, 1,  2,  3};

}  // namespace

FILECTRL::FILECTRL() { constructed = 1; }

void FILECTRL::AttachTable(FILETABLE_ENTRY* entries, int16_t last) {
  table = entries;
  highest = last;
  // The table ends at its first entry with an empty name, whatever highest index is given, so a
  // look-up never reads past the end marker (which may be entry 0 of an empty table).
  for (int16_t i = 0; table && i <= last; ++i) {
    // Example: last 10 with an empty name at entry 3 gives highest 3. Without an empty name in
    // 0..last, highest stays last.
    if (table[i].name[0] == '\0') {
      highest = i;
      break;
    }
  }
  // The flag is set even for a null table, but look-ups then return null.
  flags |= FILECTRL_TABLE;
}

void FILECTRL::DetachTable() {
  table = nullptr;
  highest = 0;
  flags &= ~FILECTRL_TABLE;
}

int32_t FILECTRL::TableAttached() const { return (flags & FILECTRL_TABLE) ? 1 : 0; }

void FILECTRL::ClearPaths() { std::memset(paths, 0, sizeof paths); }

int16_t FILECTRL::AddPath(const char* path) {
  // A path of 256 characters or more would leave no room for the terminating NUL in a slot.
  if (!path || std::strlen(path) >= FILECTRL_PATH_LENGTH) return -1;
  for (auto& slot : paths) {
    if (slot[0] == '\0') {
      std::snprintf(slot, sizeof slot, "%s", path);
      return 0;
    }
  }
  return -1;
}

int16_t FILECTRL::ReadSettings(const CFG* config) {
  int16_t result = 0;
  for (const char* key : {"install_path", "media_path"}) {
    const char* value = CFG_Get(config, kSection, key);
    if (!value) continue;
    if (std::strcmp(value, kInvalid) == 0) {
      // Reading goes on with the other key.
      result = -1;
    } else {
      // A failing AddPath, from full slots or a path that is too long, is not reported.
      AddPath(value);
    }
  }
  // Cleared first, so a configuration without "media_search" = "ON" turns off a search that was
  // pending before.
  ClearMediaPending();
  const char* search = CFG_Get(config, kSection, "media_search");
  if (search && std::strcmp(search, "ON") == 0) SetMediaPending();
  return result;
}

int16_t FILECTRL::ReadConfigFile(const char* fileName) {
  CFG* config = CFG_Open(fileName);
  if (!config) return -1;
  int16_t result = ReadSettings(config);
  CFG_Close(config);
  return result;
}

bool FILECTRL::Join(const char* directory, const char* name) {
  size_t length = std::strlen(directory);
  // No separator is added after an empty directory or one already ending in a backslash. "C:\game"
  // and "a.dat" give "C:\game\a.dat", while "E:\" gives "E:\a.dat".
  const char* separator = length > 0 && directory[length - 1] != '\\' ? "\\" : "";
  int written = std::snprintf(work, sizeof work, "%s%s%s", directory, separator, name);
  // A negative or truncated result is a failure; work then holds a cut path that callers never
  // return.
  return written >= 0 && static_cast<size_t>(written) < sizeof work;
}

const char* FILECTRL::PathInDirectory(const char* directory, int16_t index) {
  if (!table || index < 0 || index > highest || !directory) return nullptr;
  FILETABLE_ENTRY* entry = &table[index];
  // A bare entry is returned without checking that the file exists.
  if (entry->flags & FILECTRL_BARE) {
    std::snprintf(work, sizeof work, "%s", entry->name);
    return work;
  }
  return Try(directory, entry);
}

const char* FILECTRL::Try(const char* directory, const FILETABLE_ENTRY* entry) {
  if (!entry || entry->name[0] == '\0') return nullptr;
  if (directory) {
    if (!Join(directory, entry->name)) return nullptr;
  } else {
    std::snprintf(work, sizeof work, "%s", entry->name);
  }
  return ExistFile(work) ? work : nullptr;
}

const char* FILECTRL::Locate(FILETABLE_ENTRY* entry) {
  // The working directory is tried first and is recorded as path index -1.
  if (Try(nullptr, entry)) {
    entry->flags |= FILECTRL_LOCATED;
    entry->pathIndex = -1;
    return work;
  }
  for (int16_t i = 0; i < FILECTRL_PATHS; ++i) {
    if (paths[i][0] != '\0' && Try(paths[i], entry)) {
      entry->flags |= FILECTRL_LOCATED;
      entry->pathIndex = i;
      return work;
    }
  }
  return nullptr;
}

const char* FILECTRL::SearchMedia(const char* file) { return MediaSearchBody(file); }

const char* FILECTRL::MediaSearchBody(const char* file) {
  if (!MediaPending() || !file) return nullptr;
  char remembered[1024];
  // The working directory is remembered because each drive test changes into that drive's root.
  if (!DIR_GetCwd(remembered, sizeof remembered)) return nullptr;
  char root[4] = "?:\\";
  bool found = false;
  for (int drive : kDriveOrder) {
    if (SkipAB() && (drive == 1 || drive == 2)) continue;
    // Drive numbers count from 1 = A, so 4 gives "D:\".
    root[0] = static_cast<char>('A' + drive - 1);
    if (DIR_ChangeDir(root) == 0 && ExistFile(file)) {
      found = true;
      break;
    }
  }
  // Restored whether or not a drive held the file.
  DIR_ChangeDir(remembered);
  if (!found) return nullptr;
  // A media root that finds no free slot is still reported as found.
  AddPath(root);
  // The returned text is a copy of the root, apart from the one AddPath stores.
  std::snprintf(work, sizeof work, "%s", root);
  return work;
}

int32_t FILECTRL::MediaPending() const { return (flags & FILECTRL_MEDIA_PENDING) ? 1 : 0; }
void FILECTRL::SetMediaPending() { flags |= FILECTRL_MEDIA_PENDING; }
void FILECTRL::ClearMediaPending() { flags &= ~FILECTRL_MEDIA_PENDING; }
int32_t FILECTRL::SkipAB() const { return (flags & FILECTRL_SKIP_AB) ? 1 : 0; }
void FILECTRL::SetSkipAB() { flags |= FILECTRL_SKIP_AB; }
void FILECTRL::ClearSkipAB() { flags &= ~FILECTRL_SKIP_AB; }

const char* FILECTRL::PathOf(int16_t index) {
  if (!table || index < 0 || index > highest) return nullptr;
  FILETABLE_ENTRY* entry = &table[index];
  // For an entry found earlier in a search path, the path is rebuilt without testing that the file
  // still exists. Entries found in the working directory (index -1), or not found yet, go through
  // Locate again.
  if ((entry->flags & FILECTRL_LOCATED) && entry->pathIndex >= 0) {
    return Join(paths[entry->pathIndex], entry->name) ? work : nullptr;
  }
  return Locate(entry);
}
