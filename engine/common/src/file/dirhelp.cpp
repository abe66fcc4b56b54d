// Directory helpers over the platform's directory search.
#include "engine/common/src/file/dirhelp.h"

#include <cstdio>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/list/ptrary.h"
#include "engine/common/src/list/qlist.h"
#include "engine/platform/plat_dir.h"

namespace {

// Entries handed to the array are owned by it (PTRARY_OWNS_ITEMS), so the caller of DIR_Read
// releases the entries together with the array.
constexpr uint32_t kOwningArrayFlags = PTRARY_OWNS_ITEMS | PTRARY_KEPT;

// Exactly one of DIR_DIRECTORY and DIR_FILE comes from the directory attribute, and the other bits
// are added to it; a hidden read-only file gives DIR_FILE | DIR_HIDDEN | DIR_READONLY = 1 | 8 | 32
// = 41.
uint32_t EntryFlags(unsigned attributes) {
  uint32_t flags = (attributes & PLAT_ATTR_DIRECTORY) ? DIR_DIRECTORY : DIR_FILE;
  if (attributes & PLAT_ATTR_ARCHIVE) flags |= DIR_ARCHIVE;
  if (attributes & PLAT_ATTR_HIDDEN) flags |= DIR_HIDDEN;
  if (attributes & PLAT_ATTR_READONLY) flags |= DIR_READONLY;
  if (attributes & PLAT_ATTR_SYSTEM) flags |= DIR_SYSTEM;
  return flags;
}

// Appends a directory entry for one match to the list; 0, or -1 (logged) when memory runs out.
int16_t Collect(QLIST* found, const PLAT_DirEntry& match) {
  auto* entry = static_cast<DIR_ENTRY*>(BL_GETMEM(sizeof(DIR_ENTRY)));
  if (!entry) {
    LOG_Write(nullptr, LOG_ERROR, "DIR_Read: Cannot alloc entry.");
    return -1;
  }
  entry->flags = EntryFlags(match.attributes);
  // The precision caps the copy at DIR_NAME_LENGTH characters, and the buffer holds one more for
  // the terminator, so longer names are cut and always end in NUL.
  std::snprintf(entry->name, sizeof entry->name, "%.*s", static_cast<int>(DIR_NAME_LENGTH), match.name);
  // When the queue refuses the entry, it never owned the entry, so the entry is freed here.
  if (QLIST_Put(found, entry, sizeof(DIR_ENTRY)) != 0) {
    BL_DebugFreeMem(entry);
    LOG_Write(nullptr, LOG_ERROR, "DIR_Read: Cannot queue entry.");
    return -1;
  }
  return 0;
}

// Moves the queued entries, in order, into a new array that owns them; null (logged) on failure,
// in which case the entries stay queued.
PTRARY* MoveIntoArray(QLIST* found) {
  PTRARY* array = BL_NEW PTRARY(QLIST_Count(found), kOwningArrayFlags);
  if (!array || !(array->Flags() & PTRARY_VALID)) {
    delete array;
    LOG_Write(nullptr, LOG_ERROR, "DIR_Read: Cannot alloc array.");
    return nullptr;
  }
  // QLIST_Get takes entries from the front, so the array keeps the search order and the queue ends
  // up empty.
  for (int32_t index = 0; void* entry = QLIST_Get(found, nullptr); ++index) array->Put(index, entry);
  return array;
}

}  // namespace

// Matches are queued first because their count is only known when the search ends; the array is
// then made exactly that size.
PTRARY* DIR_Read(const char* pattern) {
  PLAT_DirEntry match{};
  PLAT_DirSearch* search = PLAT_DirFindFirst(pattern, &match);
  // No first match returns null without a log entry.
  if (!search) return nullptr;
  QLIST* found = QLIST_Create();
  if (!found) {
    PLAT_DirFindClose(search);
    LOG_Write(nullptr, LOG_ERROR, "DIR_Read: Cannot alloc list.");
    return nullptr;
  }
  bool complete = true;
  // do-while because PLAT_DirFindFirst has already delivered the first match.
  do {
    if (Collect(found, match) != 0) {
      complete = false;
      break;
    }
  } while (PLAT_DirFindNext(search, &match) == 0);
  PLAT_DirFindClose(search);
  PTRARY* array = complete ? MoveIntoArray(found) : nullptr;
  // QLIST_FREE_DATA frees only what is still queued, which happens after a failed Collect or
  // MoveIntoArray; after a successful move the queue is empty.
  QLIST_Destroy(found, QLIST_FREE_DATA);
  return array;
}

int16_t DIR_ChangeDir(const char* path) { return PLAT_DirChange(path) == 0 ? 0 : -1; }

int16_t DIR_MakeDir(const char* path) { return PLAT_DirMake(path) == 0 ? 0 : -1; }

char* DIR_GetCwd(char* buffer, size_t size) {
  if (!buffer || size == 0) return nullptr;
  return PLAT_DirGetCwd(buffer, size);
}
