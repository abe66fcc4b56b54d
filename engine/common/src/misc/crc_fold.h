// The CRC-32 of crc.h over long blocks by carry-less multiplication: four 128-bit lanes fold 64
// bytes per step, then fold into one lane and reduce it to 32 bits (Barrett reduction). Used by
// CRC32_Block when the processor has the instructions; the result equals the table form's.
#pragma once
#include <cstdint>

// Smallest block CRC32_FoldBlocks takes.
inline constexpr uint32_t CRC32_FOLD_MINIMUM = 64;

// True when this processor can run CRC32_FoldBlocks (always false on other architectures).
bool CRC32_CanFold();
// Continues the CRC-32 value `crc` over `length` bytes at `data`; `length` is at least
// CRC32_FOLD_MINIMUM and a multiple of 16. Only when CRC32_CanFold().
uint32_t CRC32_FoldBlocks(uint32_t crc, const uint8_t* data, uint32_t length);
