// BCF binary container files. Layout (32-bit little-endian): the list offset L at 0, entry data in
// bytes 4 to L-1, then one 4-byte entry offset per entry up to the end of the file.
#pragma once
#include <cstdint>

class PTRARY;

// Reads the entry table of a BCF file into a new pointer array (BL_NEW; delete it) whose items are
// the entry offsets (read them with FCF_ListOffset), in file order. Every offset lies in 4..L-1 and
// L in 4..file length; a file that breaks this is refused. Null on failure (logged at 16).
PTRARY* LoadBCFObjectList(const char* fileName);

// LoadBCFObjectList that also stores the list offset L (the size of the data part).
PTRARY* FCF_LoadBCFTable(const char* fileName, uint32_t* listOffset);

// The entry offset at `index` of a list made by LoadBCFObjectList; 0 outside the list.
uint32_t FCF_ListOffset(const PTRARY* list, int32_t index);
