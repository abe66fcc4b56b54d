// BASELIB IO: the file table over the platform's low-level files.
#include "engine/base/src/bfile.h"

#include "engine/base/src/blerror.h"
#include "engine/platform/plat_file.h"

namespace {

constexpr const char* kModule = "BASELIB IO";
// This is the state bit set by InitBL and cleared by FreeBL.
constexpr uint16_t kInitialised = 1;

// The table is zero-initialised static storage, so it starts uninitialised with every entry free
// (status 0).
BL_FILETABLE g_files;

// Platform open flags of an open mode; 0 for an unknown mode.
unsigned FlagsOf(int16_t mode) {
  // An unknown mode gives 0, which OpenFile rejects. Write and append create a missing file
  // without emptying it; only NEW truncates.
  switch (mode) {
    case BL_OPEN_READ: return PLAT_OPEN_READ;
    case BL_OPEN_WRITE: return PLAT_OPEN_WRITE | PLAT_OPEN_CREATE;
    case BL_OPEN_UPDATE: return PLAT_OPEN_READ | PLAT_OPEN_WRITE;
    case BL_OPEN_APPEND: return PLAT_OPEN_READ | PLAT_OPEN_WRITE | PLAT_OPEN_CREATE | PLAT_OPEN_APPEND;
    case BL_OPEN_NEW: return PLAT_OPEN_READ | PLAT_OPEN_WRITE | PLAT_OPEN_CREATE | PLAT_OPEN_TRUNCATE;
    default: return 0;
  }
}

bool InRange(int16_t handle) { return handle >= 0 && handle < BL_FILE_ENTRIES; }

// A handle outside 0..49 reads as status 0, so callers see it as not open without a separate range
// check.
uint16_t StatusOf(int16_t handle) { return InRange(handle) ? g_files.entries[handle].status : 0; }

void ReportNotInitialised(const char* function) {
  BLERR_SetLocation(nullptr, kModule, function);
  SendBasicErrorMsg(BLERR_ERROR, 3, 40, 29, 46);
}

// The open entry of `handle`, or null after reporting "File not open for <purpose>." (word 8, 9 or 6).
BL_FILEENTRY* OpenEntryFor(int16_t handle, const char* function, int purposeWord) {
  uint16_t status = StatusOf(handle);
  // Only the open bit is tested; any other status bits are ignored here.
  if (status & BL_FILE_OPEN) return &g_files.entries[handle];
  BLERR_SetLocation(nullptr, kModule, function);
  BLERR_SetValue("handle: %d status: %u", handle, status);
  SendDataErrorMsg(BLERR_ERROR, 5, 13, 29, 1, 87, purposeWord);
  return nullptr;
}

// Reports "Can not read/write file." for a failed or short transfer.
void ReportTransferFailure(int16_t handle, const char* function, int actionWord, int64_t done) {
  BLERR_SetLocation(nullptr, kModule, function);
  // errnum is taken from the platform only when the call failed (negative). A short transfer
  // reports 0.
  BLERR_SetValue("handle: %d errnum: %d", handle, done < 0 ? PLAT_LastError() : 0);
  SendDataErrorMsg(BLERR_ERROR, 3, 27, actionWord, 13);
}

}  // namespace

int16_t InitBL() {
  // A second InitBL is reported and changes nothing.
  if (g_files.state & kInitialised) {
    BLERR_SetLocation(nullptr, kModule, "InitBL");
    SendBasicErrorMsg(BLERR_ERROR, 3, 40, 84, 46);
    return -1;
  }
  // Entries are reset to free with descriptor -1. Files still open are not closed, which is
  // FreeBL's job.
  for (BL_FILEENTRY& entry : g_files.entries) entry = BL_FILEENTRY{0, -1};
  g_files.openCount = 0;
  g_files.state |= kInitialised;
  return 0;
}

int16_t FreeBL(BL_FILETABLE* table) {
  if (!table) table = &g_files;
  if (!(table->state & kInitialised)) {
    ReportNotInitialised("FreeBL");
    return -1;
  }
  // The table is marked uninitialised before closing. Close failures are not checked, and entries
  // that are not open are left untouched.
  table->state &= static_cast<uint16_t>(~kInitialised);
  for (BL_FILEENTRY& entry : table->entries) {
    if (!(entry.status & BL_FILE_OPEN)) continue;
    PLAT_FileClose(entry.descriptor);
    entry = BL_FILEENTRY{0, -1};
  }
  table->openCount = 0;
  return 0;
}

int16_t OpenFile(const char* path, int16_t mode) {
  if (!(g_files.state & kInitialised)) {
    ReportNotInitialised("OpenFile");
    return -1;
  }
  const char* shownPath = path ? path : "";
  int16_t handle = 0;
  while (handle < BL_FILE_ENTRIES && g_files.entries[handle].status != 0) ++handle;
  if (handle == BL_FILE_ENTRIES) {
    BLERR_SetLocation(nullptr, kModule, "OpenFile");
    BLERR_SetValue("%s", shownPath);
    SendDataErrorMsg(BLERR_ERROR, 5, 30, 13, 40, 15, 28);
    return -1;
  }
  unsigned flags = FlagsOf(mode);
  if (flags == 0) {
    BLERR_SetLocation(nullptr, kModule, "OpenFile");
    BLERR_SetValue("%s", shownPath);
    SendDataErrorMsg(BLERR_ERROR, 5, 30, 42, 13, 43, 58);
    return -1;
  }
  // A null path is passed on as it is; shownPath is used only for the message text.
  int descriptor = PLAT_FileOpen(path, flags);
  if (descriptor < 0) {
    BLERR_SetLocation(nullptr, kModule, "OpenFile");
    // A refused permission is named, since nothing else in the message would tell it apart.
    BLERR_SetValue(PLAT_IsPermissionError(PLAT_LastError()) ? "%s: permission denied" : "%s", shownPath);
    SendDataErrorMsg(BLERR_ERROR, 3, 27, 1, 13);
    return -1;
  }
  // The entry is filled only after the platform open succeeded, so every failure above leaves the
  // table unchanged.
  g_files.entries[handle] = BL_FILEENTRY{BL_FILE_OPEN, descriptor};
  ++g_files.openCount;
  return handle;
}

int16_t CloseFile(int16_t handle) {
  if (!InRange(handle)) {
    BLERR_SetLocation(nullptr, kModule, "CloseFile");
    BLERR_SetValue("handle: %d", handle);
    SendDataErrorMsg(BLERR_ERROR, 3, 30, 42, 15);
    return -1;
  }
  BL_FILEENTRY& entry = g_files.entries[handle];
  if (!(entry.status & BL_FILE_OPEN)) {
    BLERR_SetLocation(nullptr, kModule, "CloseFile");
    BLERR_SetValue("handle: %d status: %u", handle, entry.status);
    SendDataErrorMsg(BLERR_ERROR, 3, 13, 29, 1);
    return -1;
  }
  // The descriptor is gone even when close reports an error, so the entry is freed either way;
  // keeping it would later close a descriptor that belongs to someone else.
  int result = PLAT_FileClose(entry.descriptor);
  entry = BL_FILEENTRY{0, -1};
  --g_files.openCount;
  if (result != 0) {
    BLERR_SetLocation(nullptr, kModule, "CloseFile");
    BLERR_SetValue("errnum: %d", PLAT_LastError());
    SendDataErrorMsg(BLERR_ERROR, 3, 27, 2, 13);
    return -1;
  }
  return 0;
}

int16_t ReadFile(int16_t handle, void* buffer, uint32_t count) {
  BL_FILEENTRY* entry = OpenEntryFor(handle, "ReadFile", 8);
  if (!entry) return -1;
  int64_t done = PLAT_FileRead(entry->descriptor, buffer, count);
  // A short read is a failure just like an error. For example, asking for 100 bytes with 40 left
  // in the file returns -1.
  if (done != static_cast<int64_t>(count)) {
    ReportTransferFailure(handle, "ReadFile", 8, done);
    return -1;
  }
  return 0;
}

int16_t WriteFile(int16_t handle, const void* buffer, uint32_t count) {
  BL_FILEENTRY* entry = OpenEntryFor(handle, "WriteFile", 9);
  if (!entry) return -1;
  int64_t done = PLAT_FileWrite(entry->descriptor, buffer, count);
  if (done != static_cast<int64_t>(count)) {
    ReportTransferFailure(handle, "WriteFile", 9, done);
    return -1;
  }
  return 0;
}

int16_t SeekFile(int16_t handle, int16_t origin, int32_t position) {
  BL_FILEENTRY* entry = OpenEntryFor(handle, "SeekFile", 6);
  if (!entry) return -1;
  // The position is always measured from the start of the file; origin is not used.
  if (PLAT_FileSeek(entry->descriptor, position) != 0) {
    BLERR_SetLocation(nullptr, kModule, "SeekFile");
    SendBasicErrorMsg(BLERR_ERROR, 3, 27, 6, 13);
    return -1;
  }
  return 0;
}

int32_t LengthFile(const char* path) {
  // LengthFile uses its own descriptor outside the table, so it works before InitBL and takes no
  // handle.
  int descriptor = PLAT_FileOpen(path, PLAT_OPEN_READ);
  if (descriptor < 0) {
    BLERR_SetLocation(nullptr, kModule, "LengthFile");
    BLERR_SetValue("file: %s doshandle: %d", path ? path : "", descriptor);
    SendDataErrorMsg(BLERR_ERROR, 3, 27, 1, 13);
    return -1;
  }
  int64_t size = PLAT_FileSizeOf(descriptor);
  PLAT_FileClose(descriptor);
  // The descriptor is closed before the check. Sizes above INT32_MAX are rejected because the
  // result is an int32_t.
  if (size < 0 || size > INT32_MAX) {
    BLERR_SetLocation(nullptr, kModule, "LengthFile");
    BLERR_SetValue("%s", path ? path : "");
    SendDataErrorMsg(BLERR_ERROR, 6, 35, 1, 34, 30, 42, 15);
    return -1;
  }
  return static_cast<int32_t>(size);
}

int16_t ExistFile(const char* path) {
  int descriptor = PLAT_FileOpen(path, PLAT_OPEN_READ);
  // A file that exists but cannot be opened for reading also gives 0.
  if (descriptor < 0) return 0;
  PLAT_FileClose(descriptor);
  return 1;
}

// The platform's 0 for success is turned into 1.
int16_t DeleteFileBL(const char* path) { return PLAT_FileDelete(path) == 0 ? 1 : 0; }
