// Maps the programs' Windows-style file names onto host paths.
#pragma once
#include <cstddef>

// Turns a Windows-style name into a host path: backslashes become slashes, repeated separators fold
// into one, a drive letter is replaced by its folder from ENGINE_DRIVES ("D=/media/cdrom,E=/mnt/e"),
// and where a component does not exist under its exact name a case-insensitive match is taken.
// Components after the first missing one are kept as given. Returns 0, or -1 when `out` is too small.
int PLAT_MapPath(const char* name, char* out, size_t size);
// Sets the drive table explicitly (same syntax as ENGINE_DRIVES); null reads the environment again.
void PLAT_SetDriveTable(const char* table);
