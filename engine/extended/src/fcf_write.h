// Writers of the container formats, for the tools that build container files.
#pragma once
#include <cstdint>
#include <vector>

// Builds a BCF image holding `count` entries laid out in order from offset 4, followed by the entry
// table. Returns a memory-manager block (free it with BL_DebugFreeMem) and its length in *length,
// or null (logged at 16) for an empty entry, a missing entry or an image beyond 2 GB.
void* FCF_BuildBCF(const void* const* entries, const uint32_t* sizes, int32_t count, uint32_t* length);
// Builds the BCF image of the entries (as FCF_BuildBCF) and writes it as the new contents of the file
// at `path`. 0; -1 when the image cannot be built, -2 when the file cannot be written (both logged).
int16_t FCF_SaveBCF(const char* path, const void* const* entries, const uint32_t* sizes, int32_t count);
// FCF_SaveBCF for entries held as byte vectors, one entry per vector, in order.
int16_t FCF_SaveBCFBlocks(const char* path, const std::vector<std::vector<uint8_t>>& blocks);

// Writes the text token "#TEXT(number){text}" followed by CR LF into `out` (capacity bytes; no NUL
// is added). Returns the bytes written, or -1 when the text holds '#' or '}' (which would end the
// token or its value early) or the token does not fit.
int32_t FCF_WriteTextToken(char* out, uint32_t capacity, int32_t number, const char* text, uint32_t textLength);
