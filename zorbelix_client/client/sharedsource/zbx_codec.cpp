// The table-driven world message builder and reader.
#include "zorbelix_client/client/sharedsource/zbx_codec.h"

#include <cstring>

#include "engine/common/src/pack/le32.h"

namespace {

// The low byte goes first. Going through uint16_t keeps the shift of a negative value well
// defined: -2 (0xFFFE) is stored as FE FF.
void Put16(uint8_t* p, int16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

// The bytes are joined and cast back to signed: FE FF gives 0xFFFE, which is -2.
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<uint8_t> ZBX_Encode(const ZBX_LAYOUT& layout, const void* message) {
  const ZBXMSG& table = ZBXMSG_Table();
  if (!table.Valid(layout.number)) return {};
  const uint32_t size = table.Entry(layout.number).size;
  // Zero-filled, so gaps between fields and the unused bytes of texts are zero; FillHeader writes
  // the header afterwards.
  std::vector<uint8_t> record(size, 0);
  const auto* base = static_cast<const uint8_t*>(message);
  for (size_t f = 0; f < layout.fieldCount; ++f) {
    const ZBX_FIELD& field = layout.fields[f];
    for (uint8_t i = 0; i < field.count; ++i) {
      // In the record the element stride is `width`. In the structure, numbers are packed at their
      // native size and texts at `width`.
      uint8_t* out = record.data() + field.offset + i * field.width;
      const uint8_t* in = base + field.member;
      switch (field.kind) {
        case ZBXF_I16: {
          int16_t value;
          // Copying with memcpy reads the member without assuming its alignment.
          std::memcpy(&value, in + i * sizeof value, sizeof value);
          Put16(out, value);
          break;
        }
        case ZBXF_I32: {
          int32_t value;
          std::memcpy(&value, in + i * sizeof value, sizeof value);
          LE32_Put(out, static_cast<uint32_t>(value));
          break;
        }
        case ZBXF_TEXT: {
          const char* text = reinterpret_cast<const char*>(in) + i * field.width;
          // The last byte of the field stays zero so that every text arrives terminated.
          std::memcpy(out, text, strnlen(text, field.width - 1u));
          break;
        }
      }
    }
  }
  table.FillHeader(layout.number, record.data(), size);
  return record;
}

bool ZBX_Decode(const ZBX_LAYOUT& layout, const uint8_t* record, uint32_t length, void* message) {
  const ZBXMSG& table = ZBXMSG_Table();
  // Only the record's length against the table's size is checked. Each layout must keep offset +
  // count × width of every field within that size.
  if (!table.Valid(layout.number) || length < table.Entry(layout.number).size) return false;
  auto* base = static_cast<uint8_t*>(message);
  for (size_t f = 0; f < layout.fieldCount; ++f) {
    const ZBX_FIELD& field = layout.fields[f];
    for (uint8_t i = 0; i < field.count; ++i) {
      const uint8_t* in = record + field.offset + i * field.width;
      uint8_t* out = base + field.member;
      switch (field.kind) {
        case ZBXF_I16: {
          const int16_t value = Get16(in);
          std::memcpy(out + i * sizeof value, &value, sizeof value);
          break;
        }
        case ZBXF_I32: {
          const int32_t value = static_cast<int32_t>(LE32_Get(in));
          std::memcpy(out + i * sizeof value, &value, sizeof value);
          break;
        }
        case ZBXF_TEXT: {
          char* text = reinterpret_cast<char*>(out) + i * field.width;
          // The last byte is overwritten with zero, so the text is terminated whatever the record
          // held there.
          std::memcpy(text, in, field.width - 1u);
          text[field.width - 1u] = '\0';
          break;
        }
      }
    }
  }
  // Once the length check passes, the field values themselves are not checked.
  return true;
}
