// Little-endian 32-bit fields of the engine's file formats (KORPACK blocks, containers, file lists),
// read and written byte by byte so that neither alignment nor the host's byte order matters.
#pragma once
#include <cstdint>

// The unsigned 32-bit little-endian value at p.
inline uint32_t LE32_Get(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

// Writes value at p as 4 little-endian bytes.
inline void LE32_Put(void* p, uint32_t value) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
  b[2] = static_cast<uint8_t>(value >> 16);
  b[3] = static_cast<uint8_t>(value >> 24);
}
