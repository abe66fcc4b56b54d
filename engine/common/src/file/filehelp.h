// File helpers: whole files and byte ranges into memory, memory blocks into files, and the
// cutting and joining of Windows-style paths. Failures are logged at level 16 on the default log.
#pragma once
#include <cstddef>
#include <cstdint>

// Loads the whole file at `path`. With `buffer` null, a block of exactly the file's size is
// allocated through the memory manager (free it with BL_DebugFreeMem); otherwise the file is read
// into `buffer`, which holds `capacity` bytes, and a larger file is refused. Stores the size in
// *size when given. Returns the buffer, or null after logging the failure.
void* FILE_Load(const char* path, void* buffer, uint32_t capacity, int32_t* size);
// Loads bytes start..end-1 of the file at `path` into `buffer` (at least end - start bytes), or
// into a new block of the memory manager when `buffer` is null. Returns it, or null (logged).
void* FILE_LoadPart(const char* path, void* buffer, int32_t start, int32_t end);
// Writes `length` bytes of `data` as the new contents of the file at `path`; length or -1 (logged).
int32_t FILE_Save(const char* path, const void* data, int32_t length);
// Cuts `path` at its last backslash (the backslash and what follows go); unchanged without one.
void FILE_CutName(char* path);
// Appends a backslash (unless `directory` is empty or already ends in one) and `name` to
// `directory`, a buffer of `size` bytes. 0, or -1 (directory unchanged) when the result does not fit.
int16_t FILE_AddName(char* directory, size_t size, const char* name);
