// CRC-32 and CRC-16 with tables built at compile time.
#include "engine/common/src/misc/crc.h"

#include <array>

#include "engine/common/src/misc/crc_fold.h"

namespace {

// Builds the reflected CRC-32 byte table: each index is shifted right eight times, with the
// polynomial XORed in whenever the bit shifted out is 1, so entry b is the CRC of the single byte
// b from start 0.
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

// The CRC-16 table works most significant bit first: the index sits in the high byte of a 16-bit
// register and is shifted left eight times, with 0x1021 XORed in when bit 15 was set. The mask
// keeps each step at 16 bits.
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

// Eight tables for slicing by 8: entry [k][b] is the CRC of byte b followed by k zero bytes.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrc32Slices() {
  std::array<std::array<uint32_t, 256>, 8> slices{};
  slices[0] = MakeCrc32Table();
  for (int k = 1; k < 8; ++k) {
    for (uint32_t index = 0; index < 256; ++index) {
      const uint32_t previous = slices[k - 1][index];
      // Feeding one zero byte through CRC32_Update gives table[crc & 0xFF] ^ (crc >> 8), so each
      // slice is the previous one followed by one more zero byte.
      slices[k][index] = slices[0][previous & 0xFF] ^ (previous >> 8);
    }
  }
  return slices;
}

constexpr std::array<std::array<uint32_t, 256>, 8> kCrc32Slices = MakeCrc32Slices();
// Slice 0 is the plain table, so the byte-by-byte path and the 8-byte path share one table.
constexpr const std::array<uint32_t, 256>& kCrc32Table = kCrc32Slices[0];
constexpr std::array<uint32_t, 256> kCrc16Table = MakeCrc16Table();

// These asserts pin the first entries of both tables, so a change to either generator fails the
// build instead of changing checksums.
static_assert(kCrc32Table[1] == 0x77073096u && kCrc32Table[2] == 0xEE0E612Cu &&
              kCrc32Table[3] == 0x990951BAu);
static_assert(kCrc16Table[1] == 0x1021u && kCrc16Table[2] == 0x2042u && kCrc16Table[3] == 0x3063u);

}  // namespace

// The low byte of the CRC mixed with the input byte selects the entry, and the remaining 24 bits
// move down one byte.
uint32_t CRC32_Update(uint32_t crc, uint8_t byte) { return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

uint32_t CRC32_Block(const void* data, uint32_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t crc = 0;
  if (length >= CRC32_FOLD_MINIMUM && CRC32_CanFold()) {
    // Folding takes only whole 16-byte blocks. For example, 100 bytes fold 96, and the last 4 go
    // through the byte loop.
    const uint32_t folded = length & ~15u;
    crc = CRC32_FoldBlocks(crc, bytes, folded);
    bytes += folded;
    length -= folded;
  }
  // Eight bytes per step through the sliced tables (byte order spelled out, so the result does
  // not depend on the machine's), then the rest byte by byte.
  for (; length >= 8; bytes += 8, length -= 8) {
    // The first four bytes are mixed into the CRC little-endian. Each is followed by 7 down to 4
    // more bytes in this step, hence slices 7 to 4. Bytes 4 to 7 do not meet the CRC and index
    // slices 3 to 0 directly.
    const uint32_t low = crc ^ (uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24);
    crc = kCrc32Slices[7][low & 0xFF] ^ kCrc32Slices[6][(low >> 8) & 0xFF] ^ kCrc32Slices[5][(low >> 16) & 0xFF] ^
          kCrc32Slices[4][low >> 24] ^ kCrc32Slices[3][bytes[4]] ^ kCrc32Slices[2][bytes[5]] ^
          kCrc32Slices[1][bytes[6]] ^ kCrc32Slices[0][bytes[7]];
  }
  for (; length > 0; ++bytes, --length) crc = CRC32_Update(crc, *bytes);
  return crc;
}

int32_t CRC32_Check(const void* data, uint32_t length, uint32_t expected) {
  return CRC32_Block(data, length) == expected ? 1 : 0;
}

uint32_t CRC16_Update(uint32_t crc, uint8_t byte) {
  // Only bits 8 to 15 select the entry, and bits above 15 never shift back down, so the unmasked
  // upper bits never change the low 16 bits.
  return (crc << 8) ^ kCrc16Table[((crc >> 8) ^ byte) & 0xFF];
}

uint32_t CRC16_UpdateAugmented(uint32_t crc, uint8_t byte) {
  // The table entry depends only on the old high byte, and the input byte is added afterward into
  // the low byte.
  return ((crc << 8) ^ kCrc16Table[(crc >> 8) & 0xFF]) ^ byte;
}
