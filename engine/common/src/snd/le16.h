// Little-endian 16-bit fields of the sound formats (sample entries, WAV files), read and written
// byte by byte so that neither alignment nor the host's byte order matters.
#pragma once
#include <cstdint>

// The unsigned 16-bit little-endian value at p.
inline uint16_t LE16_Get(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Writes value at p as 2 little-endian bytes.
inline void LE16_Put(void* p, uint16_t value) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
}
