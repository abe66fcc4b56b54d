// CRC-32 and CRC-16 with tables built at compile time.
#include "engine/common/src/misc/crc.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t index = 0; index < 256; ++index) {
    uint32_t value = index;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    table[index] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> MakeCrc16Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t index = 0; index < 256; ++index) {
    uint32_t value = index << 8;
    for (int bit = 0; bit < 8; ++bit) {
      value = ((value & 0x8000) ? (value << 1) ^ 0x1021u : value << 1) & 0xFFFF;
    }
    table[index] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();
constexpr std::array<uint32_t, 256> kCrc16Table = MakeCrc16Table();

static_assert(kCrc32Table[1] == 0x77073096u && kCrc32Table[2] == 0xEE0E612Cu &&
              kCrc32Table[3] == 0x990951BAu);
static_assert(kCrc16Table[1] == 0x1021u && kCrc16Table[2] == 0x2042u && kCrc16Table[3] == 0x3063u);

}  // namespace

uint32_t CRC32_Update(uint32_t crc, uint8_t byte) { return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

uint32_t CRC32_Block(const void* data, uint32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t crc = 0;
  for (uint32_t index = 0; index < length; ++index) crc = CRC32_Update(crc, bytes[index]);
  return crc;
}

int32_t CRC32_Check(const void* data, uint32_t length, uint32_t expected) {
  return CRC32_Block(data, length) == expected ? 1 : 0;
}

uint32_t CRC16_Update(uint32_t crc, uint8_t byte) {
  return (crc << 8) ^ kCrc16Table[((crc >> 8) ^ byte) & 0xFF];
}

uint32_t CRC16_UpdateAugmented(uint32_t crc, uint8_t byte) {
  return ((crc << 8) ^ kCrc16Table[(crc >> 8) & 0xFF]) ^ byte;
}
