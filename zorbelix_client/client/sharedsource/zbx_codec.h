// One builder and one checked reader for every world message, driven by field tables.
//
// Each message has a plain structure (zbx_messages.h) and a layout: a list of fields, each naming
// its offset in the message, its kind (16-bit or 32-bit signed number, or a text of fixed width),
// how many times it repeats, and the structure member it fills. The builder writes the fields into
// a zeroed record of the table's size and fills the header; the reader refuses a payload shorter
// than the table's size for its number, reads the fields and terminates every text within its
// field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorbelix_client/client/sharedsource/zbxmsg.h"

enum ZBX_FIELDKIND : uint8_t { ZBXF_I16, ZBXF_I32, ZBXF_TEXT };

struct ZBX_FIELD {
  uint16_t offset;  // in the message, header included
  ZBX_FIELDKIND kind;
  uint16_t width;   // bytes of one element (texts: the field's width, terminator included)
  uint8_t count;    // elements one after the other
  size_t member;    // offset of the member in the message's structure
};

struct ZBX_LAYOUT {
  int32_t number;
  const ZBX_FIELD* fields;
  size_t fieldCount;
};

// Writes the fields of `message` (a structure of that layout) into a record of the table's size,
// fills its header and returns it; empty when the layout's number is not in the table.
std::vector<uint8_t> ZBX_Encode(const ZBX_LAYOUT& layout, const void* message);
// Reads `record` (`length` bytes, header included) into `message`. False (nothing trusted) when
// the record is shorter than the table's size for the layout's number.
bool ZBX_Decode(const ZBX_LAYOUT& layout, const uint8_t* record, uint32_t length, void* message);

// The layout of a message structure T (specialised in zbx_messages.h).
template <class T>
const ZBX_LAYOUT& ZBX_LayoutOf();

// Builds message T.
template <class T>
std::vector<uint8_t> ZBX_Build(const T& message) {
  return ZBX_Encode(ZBX_LayoutOf<T>(), &message);
}
// Reads message T; false for a record shorter than T's size.
template <class T>
bool ZBX_Read(const uint8_t* record, uint32_t length, T* message) {
  *message = T{};
  return ZBX_Decode(ZBX_LayoutOf<T>(), record, length, message);
}
