// KORPACK: memory blocks packed with LZRW3-A behind a 24-byte header, and two console routines that
// pack or unpack a whole file.
//
// Block layout (32-bit little-endian numbers): "KORPACK\0" (8), reserved 0 (4), header size 24 (4),
// stream length (4), unpacked length (4), then the LZRW3-A stream.
#pragma once
#include <cstdint>

constexpr uint32_t KORPACK_HEADER_SIZE = 24;
// Field offsets inside the header.
constexpr uint32_t KORPACK_OFS_HEADER_SIZE = 12;
constexpr uint32_t KORPACK_OFS_STREAM_LENGTH = 16;
constexpr uint32_t KORPACK_OFS_UNPACKED_LENGTH = 20;

// Packs `length` bytes into a new block of the memory manager (free it with BL_DebugFreeMem) and
// stores its total length (stream length + 24) in *blockLength. Null on failure (logged at 16).
void* KORPACK_Pack(const void* data, uint32_t length, uint32_t* blockLength);

// Unpacks a block of `blockLength` bytes into `dest`, which holds `destCapacity` bytes, or, with
// `dest` null, into a new block of the memory manager of the unpacked length. Stores the unpacked
// length in *unpackedLength when given. A block that is shorter than its header, has a header size
// other than 24, claims more stream than it holds, or whose stream is damaged or does not produce
// exactly the unpacked length is refused. Returns the destination, or null (logged at 16).
void* KORPACK_Unpack(const void* block, uint32_t blockLength, void* dest, uint32_t destCapacity,
                     uint32_t* unpackedLength);

// Loads the file `input`, packs it and saves the block as `output`, reporting on the console; 0 or -1.
int16_t KORPACK_PackFile(const char* input, const char* output);

// Loads the KORPACK file `input`, unpacks it and saves the data as `output`, reporting on the
// console; 0 or -1.
int16_t KORPACK_UnpackFile(const char* input, const char* output);
