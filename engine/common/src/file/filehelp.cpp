// File helpers over the base file layer.
#include "engine/common/src/file/filehelp.h"

#include <cstdio>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"

namespace {

// Every failure goes to the default log (null log) at error level.
void LogError(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Releases a block only when this helper allocated it.
void FreeOwned(void* block, bool owned) {
  if (owned) BL_DebugFreeMem(block);
}

}  // namespace

void* FILE_Load(const char* path, void* buffer, uint32_t capacity, int32_t* size) {
  // The size is fixed here, before the file is opened, and the read later asks for exactly this
  // many bytes.
  int32_t length = LengthFile(path);
  if (length < 0) {
    LogError("FILE_Load: LengthFile failed.");
    return nullptr;
  }
  // A caller's buffer is checked against capacity before anything is opened; a 5000-byte file with
  // capacity 4096 is refused.
  if (buffer && static_cast<uint32_t>(length) > capacity) {
    LogError("FILE_Load: File too big for buffer.");
    return nullptr;
  }
  // Remembered so that failure paths free only a block this call allocated and never the caller's
  // buffer.
  const bool owned = buffer == nullptr;
  if (owned) {
    buffer = BL_GETMEM(static_cast<size_t>(length));
    if (!buffer) {
      LogError("FILE_Load: no memory.");
      return nullptr;
    }
  }
  int16_t handle = OpenFile(path, BL_OPEN_READ);
  if (handle < 0) {
    FreeOwned(buffer, owned);
    LogError("FILE_Load: OpenFile failed.");
    return nullptr;
  }
  // A single read of the whole length; any nonzero result counts as failure.
  if (ReadFile(handle, buffer, static_cast<uint32_t>(length)) != 0) {
    CloseFile(handle);
    FreeOwned(buffer, owned);
    LogError("FILE_Load: ReadFile failed.");
    return nullptr;
  }
  CloseFile(handle);
  // The size is stored only on success.
  if (size) *size = length;
  return buffer;
}

void* FILE_LoadPart(const char* path, void* buffer, int32_t start, int32_t end) {
  // `end` is exclusive: start 100 and end 164 read 64 bytes, offsets 100..163; an empty or
  // reversed range is refused.
  if (start < 0 || end <= start) {
    LogError("FILE_LoadPart: Wrong part size.");
    return nullptr;
  }
  const uint32_t length = static_cast<uint32_t>(end) - static_cast<uint32_t>(start);
  int16_t handle = OpenFile(path, BL_OPEN_READ);
  if (handle < 0) {
    LogError("FILE_LoadPart: Cannot open file.");
    return nullptr;
  }
  // The seek is skipped when the part starts at offset 0.
  if (start > 0 && SeekFile(handle, 0, start) != 0) {
    CloseFile(handle);
    char text[64];
    std::snprintf(text, sizeof text, "FILE_LoadPart: Cannot seek to %ld.", static_cast<long>(start));
    LogError(text);
    return nullptr;
  }
  // The allocation comes after the open and the seek, so those failures allocate nothing; the
  // handle is closed on every later path.
  const bool owned = buffer == nullptr;
  if (owned) {
    buffer = BL_GETMEM(length);
    if (!buffer) {
      CloseFile(handle);
      LogError("FILE_LoadPart: Cannot alloc memory for part.");
      return nullptr;
    }
  }
  if (ReadFile(handle, buffer, length) != 0) {
    CloseFile(handle);
    FreeOwned(buffer, owned);
    LogError("FILE_LoadPart: Cannot read from file.");
    return nullptr;
  }
  CloseFile(handle);
  return buffer;
}

int32_t FILE_Save(const char* path, const void* data, int32_t length) {
  // A null `data` is accepted only with length 0, which opens the file and writes no bytes.
  if (length < 0 || (!data && length > 0)) {
    // Refused before the file is opened, so an existing file is left as it was.
    LogError("FILE_Save: Wrong data or length.");
    return -1;
  }
  int16_t handle = OpenFile(path, BL_OPEN_NEW);
  if (handle < 0) {
    LogError("FILE_Save: BL_OpenFile failed.");
    return -1;
  }
  if (WriteFile(handle, data, static_cast<uint32_t>(length)) != 0) {
    CloseFile(handle);
    LogError("FILE_Save: BL_WriteFile failed.");
    return -1;
  }
  CloseFile(handle);
  // On success the result is the byte count that was asked for.
  return length;
}

void FILE_CutName(char* path) {
  if (!path) return;
  // Only the last backslash counts: "gfx\\sub\\a.bcf" becomes "gfx\\sub", and forward slashes are
  // never treated as separators.
  if (char* separator = std::strrchr(path, '\\')) *separator = '\0';
}

int16_t FILE_AddName(char* directory, size_t size, const char* name) {
  if (!directory || !name) return -1;
  const size_t used = std::strlen(directory);
  // An empty directory takes `name` as it is, with no leading backslash.
  const bool needsSeparator = used > 0 && directory[used - 1] != '\\';
  const size_t total = used + (needsSeparator ? 1 : 0) + std::strlen(name);
  // `total` excludes the terminator, hence >=: "gfx" plus "a.bcf" needs 3 + 1 + 5 = 9 characters,
  // so `size` must be at least 10.
  if (total >= size) return -1;
  if (needsSeparator) directory[used] = '\\';
  std::strcpy(directory + used + (needsSeparator ? 1 : 0), name);
  return 0;
}
