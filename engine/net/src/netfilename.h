// Names under which a received file may be stored: a bare file name inside the download folder.
#pragma once
#include <cstddef>
#include <cstdint>

// 1 when `name` is a bare file name: not empty, not "." , no path separator ('/' or '\'), no
// drive letter or other colon, no "..", and no control character; else 0.
int32_t NET_IsBareFileName(const char* name);
// Writes folder + separator + name into `path` (just the name for an empty folder); 0, or -1 when
// it does not fit.
int16_t NET_DownloadPath(const char* folder, const char* name, char* path, size_t size);
// The last component of a path: what follows the last '/', '\' or drive colon.
const char* NET_BareName(const char* path);
