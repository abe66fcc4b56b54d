// The chat client's file table: its data files by number (Windows-style names), entry 0 invalid and
// an empty name after the last one. The program and the test programs that run its pages share it.
#pragma once
#include <cstdint>

#include "engine/frame/src/filectrl.h"

extern FILETABLE_ENTRY ZORBELIX_Files[];
// The highest index handed to the file control with the table.
inline constexpr int16_t ZORBELIX_HighestFile = 32;
