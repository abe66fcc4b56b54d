// The two ways the LZRW3-A compressor can choose among a bucket's entries. Both write the same
// stream; the tagged one keeps each entry's first bytes beside the table and needs SSE2.
#pragma once
#include <cstdint>

enum LZRW3A_SEARCH : uint8_t {
  LZRW3A_SEARCH_PLAIN = 0,   // reads every entry's bytes from the input
  LZRW3A_SEARCH_TAGGED = 1,  // compares the kept first bytes of all entries at once
};

// True where the tagged search is built (the processor has SSE2); LZRW3A_Compress then uses it.
bool LZRW3A_HasTaggedSearch();

// LZRW3A_Compress with the given search; LZRW3A_ERR_ARGUMENT also for a search that is not built.
int16_t LZRW3A_CompressWith(LZRW3A_SEARCH search, void* workMemory, const uint8_t* src, uint32_t srcLength,
                            uint8_t* dst, uint32_t dstCapacity, uint32_t* dstLength);
