// LZRW3-A: a fast LZ77 variant whose copy items name a slot of a 4096-entry hash table (512 buckets
// of 8 entries) instead of an offset, so that compressor and decompressor keep identical tables.
// A stream starts with a 4-byte head (byte 0: 0 = compressed, 1 = stored) followed by groups of up to
// 16 items behind a 16-bit control word.
#pragma once
#include <cstdint>

// Bytes of the stream head, and the values of its first byte.
constexpr uint32_t LZRW3A_HEAD_BYTES = 4;
constexpr uint8_t LZRW3A_FLAG_COMPRESSED = 0;
constexpr uint8_t LZRW3A_FLAG_STORED = 1;
// Size of the working memory both directions need: 4096 table references plus alignment slack.
constexpr uint32_t LZRW3A_WORK_MEMORY = 16400;
// Extra destination room the compressor may need beyond the input length.
constexpr uint32_t LZRW3A_MAX_EXPANSION = 34;
// Largest number of output bytes one stream byte can yield (a copy item gives 18 bytes from 2).
constexpr uint32_t LZRW3A_MAX_RATIO = 9;

// Action codes of the algorithm's entry.
enum LZRW3A_ACTION : uint16_t {
  LZRW3A_ACTION_IDENTITY = 0,    // fill in the identity record
  LZRW3A_ACTION_COMPRESS = 1,    // compress src into dst
  LZRW3A_ACTION_DECOMPRESS = 2,  // decompress src into dst
};

// Results of a compression or decompression.
enum LZRW3A_RESULT : int16_t {
  LZRW3A_OK = 0,
  LZRW3A_ERR_ARGUMENT = -1,    // missing buffer, unknown action or a destination too small to start
  LZRW3A_ERR_HEAD = -2,        // stream shorter than its head, or an unknown head flag
  LZRW3A_ERR_TRUNCATED = -3,   // the stream ends inside a control word or a copy item
  LZRW3A_ERR_OVERFLOW = -4,    // the output would grow past the destination's capacity
};

// Identity record of the algorithm.
struct LZRW3A_IDENTITY {
  uint32_t id;           // 0x01B90B91
  uint32_t memory;       // working memory in bytes
  const char* name;      // "LZRW3-A"
  const char* version;   // "1.0"
  const char* date;      // "15-Jul-1990"
};

// Arguments and results of one call of the entry.
struct LZRW3A_CALL {
  uint16_t action;                    // LZRW3A_ACTION
  void* workMemory;                   // LZRW3A_WORK_MEMORY bytes, 4-byte aligned (not for the identity)
  const uint8_t* src;                 // input
  uint32_t srcLength;                 // input length
  uint8_t* dst;                       // output
  uint32_t dstCapacity;               // room at dst
  uint32_t dstLength;                 // out: bytes written to dst
  const LZRW3A_IDENTITY* identity;    // out: the identity record (action 0)
};

// The identity record (static).
const LZRW3A_IDENTITY* LZRW3A_GetIdentity();

// Compresses srcLength bytes into dst; dstCapacity must be at least srcLength + LZRW3A_MAX_EXPANSION.
// The result is a compressed stream, or a stored one when compressing does not pay. Writes the
// stream length to *dstLength; LZRW3A_OK or LZRW3A_ERR_ARGUMENT.
int16_t LZRW3A_Compress(void* workMemory, const uint8_t* src, uint32_t srcLength, uint8_t* dst,
                        uint32_t dstCapacity, uint32_t* dstLength);

// Decompresses a stream of srcLength bytes into dst, never reading past the stream nor writing
// past dstCapacity. Writes the output length to *dstLength; LZRW3A_OK or an LZRW3A_ERR_ code.
int16_t LZRW3A_Decompress(void* workMemory, const uint8_t* src, uint32_t srcLength, uint8_t* dst,
                          uint32_t dstCapacity, uint32_t* dstLength);

// Entry with an action code: identity, compress or decompress; LZRW3A_OK or an LZRW3A_ERR_ code.
int16_t LZRW3A_Run(LZRW3A_CALL* call);
