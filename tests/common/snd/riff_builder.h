// Test helper: WAV file images assembled chunk by chunk, written independently of the engine's
// writer so that hand-made and damaged files can be put together.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace riff {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(Bytes* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// A chunk: id, size (the content's length unless given), content and a pad byte after an odd length.
inline Bytes Chunk(const std::string& id, const Bytes& content, int64_t declaredSize = -1) {
  Bytes out(id.begin(), id.end());
  Put32(&out, declaredSize < 0 ? static_cast<uint32_t>(content.size()) : static_cast<uint32_t>(declaredSize));
  out.insert(out.end(), content.begin(), content.end());
  if (content.size() % 2 != 0) out.push_back(0);
  return out;
}

// Content of a plain 16-byte fmt chunk; the block align is derived unless given.
inline Bytes Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits, int64_t blockAlign = -1) {
  const uint32_t align = blockAlign < 0 ? channels * bits / 8 : static_cast<uint32_t>(blockAlign);
  Bytes out;
  Put16(&out, tag);
  Put16(&out, channels);
  Put32(&out, rate);
  Put32(&out, rate * align);
  Put16(&out, align);
  Put16(&out, bits);
  return out;
}

// Content of a 40-byte extensible fmt chunk with the given sub-format tag (1 = PCM, 3 = float).
inline Bytes FmtExtensible(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t validBits, uint32_t subTag) {
  Bytes out = Fmt(0xFFFE, channels, rate, bits);
  Put16(&out, 22);
  Put16(&out, validBits);
  Put32(&out, channels == 2 ? 3 : 4);
  Put16(&out, subTag);
  const Bytes guidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  out.insert(out.end(), guidTail.begin(), guidTail.end());
  return out;
}

// "RIFF", size, "WAVE" and the chunks; the RIFF size is the true one unless given.
inline Bytes Wave(const std::vector<Bytes>& chunks, int64_t declaredSize = -1) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(&out, declaredSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declaredSize));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A plain PCM WAV of the given format and data.
inline Bytes PcmWave(uint32_t channels, uint32_t rate, uint32_t bits, const Bytes& data) {
  return Wave({Chunk("fmt ", Fmt(1, channels, rate, bits)), Chunk("data", data)});
}

// `length` bytes of a deterministic pattern that differs from byte to byte.
inline Bytes Pattern(size_t length, uint32_t seed = 1) {
  Bytes out(length);
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : out) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 16);
  }
  return out;
}

}  // namespace riff
