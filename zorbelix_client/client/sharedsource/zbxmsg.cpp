// The world message table and header.
#include "zorbelix_client/client/sharedsource/zbxmsg.h"

#include "engine/common/src/pack/le32.h"

namespace {

constexpr uint32_t kTagBase = 0xDDCCBB00;

// Sizes by message number (entry 0 unused).
constexpr uint32_t kSizes[ZBXMSG::kHighest + 1] = {
    0,   336, 220, 56, 24, 112, 24, 32,  32,  36,  24, 24, 24, 24,  120, 28, 156, 24, 24, 1872, 24, 24,
    312, 24,  28,  92, 92, 272, 24, 24,  20,  36,  24, 24, 24, 24,  28,  24, 556, 28, 24, 36,   312, 24,
};

// The tag byte counts in binary-coded decimal; 40 and 41 share one, so from 41 on it is number - 1.
constexpr uint32_t TagOf(int32_t number) {
  const int32_t counted = number >= 41 ? number - 1 : number;
  // Number 25 gives tag byte 0x25 and tag 0xDDCCBB25. Number 41 is counted as 40 and gets 40's tag
  // 0xDDCCBB40, and 43 gets 0xDDCCBB42.
  return kTagBase | static_cast<uint32_t>((counted / 10) << 4 | (counted % 10));
}

const ZBXMSG_ENTRY kUnused = {0, 0, 0};

struct Rows {
  ZBXMSG_ENTRY entries[ZBXMSG::kHighest + 1];
  // Built at compile time. Entry 0 and every reserved field stay zero.
  constexpr Rows() : entries() {
    for (int32_t n = 1; n <= ZBXMSG::kHighest; ++n) entries[n] = {kSizes[n], TagOf(n), 0};
  }
};

constexpr Rows kRows;

}  // namespace

ZBXMSG::ZBXMSG() : low_(kLowest), high_(kHighest) {}

const ZBXMSG_ENTRY& ZBXMSG::Entry(int32_t number) const { return Valid(number) ? kRows.entries[number] : kUnused; }

uint32_t ZBXMSG::Checksum(const uint8_t* record, uint32_t size) {
  uint32_t sum = 0;
  // Byte 12 counts as 71 and bytes 13..15 as 0, which is the little-endian value 71 in the field.
  // An XOR of single bytes stays within 0..255.
  for (uint32_t i = 0; i < size; ++i) sum ^= (i >= 12 && i < 16) ? (i == 12 ? ZBXMSG_CHECKSUM_SEED : 0) : record[i];
  return sum;
}

int16_t ZBXMSG::FillHeader(int32_t number, uint8_t* record, uint32_t size) const {
  if (!Valid(number)) return -1;
  LE32_Put(record, static_cast<uint32_t>(number));
  LE32_Put(record + 4, Entry(number).tag);
  LE32_Put(record + 8, size);
  // The checksum is taken last because it covers the number, tag and size written just before.
  LE32_Put(record + 12, Checksum(record, size));
  return 0;
}

bool ZBXMSG::Check(const uint8_t* record, uint32_t length) const {
  if (length < ZBXMSG_HEADER_SIZE) return false;
  const int32_t number = static_cast<int32_t>(LE32_Get(record));
  if (!Valid(number) || LE32_Get(record + 4) != Entry(number).tag) return false;
  const uint32_t size = LE32_Get(record + 8);
  // Bytes past the size field are ignored, and the size is not compared with the table's nominal
  // size.
  if (size < ZBXMSG_HEADER_SIZE || size > length) return false;
  return LE32_Get(record + 12) == Checksum(record, size);
}

const ZBXMSG& ZBXMSG_Table() {
  // Built on the first call and shared after that.
  static const ZBXMSG table;
  return table;
}
