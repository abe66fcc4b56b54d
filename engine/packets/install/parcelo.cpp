// The packet list: loading it from the server's configuration, copying it, its wire form, and the
// holder the client keeps.
#include "engine/packets/install/parcelo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/file/cfg.h"
#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/le16.h"
#include "engine/packets/install/packet_names.h"

namespace {

// Field offsets of a record in the wire form.
constexpr uint32_t kOfsComment = 0, kOfsDate = 32, kOfsFileName = 48, kOfsFlags = 80, kOfsSize = 84;

// Error text goes to the default log at LOG_ERROR.
void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Copies `text` into a field of `width` bytes, cut to width - 1 characters and zero-filled.
void SetField(char* field, size_t width, const char* text) {
  // Zeroing first keeps the final byte zero: strncpy of width - 1 characters leaves the field
  // unterminated for long text. A 40-character comment becomes 31 characters and a zero.
  std::memset(field, 0, width);
  std::strncpy(field, text, width - 1);
}

// Copies a field of `width` bytes that may lack its zero into a terminated field of the same width.
void CopyWireField(char* field, size_t width, const uint8_t* wire) {
  // Wire fields may fill their whole width. The scan stops at width - 1, so a 16-byte date with no
  // zero keeps 15 characters and ends in zero.
  size_t length = 0;
  while (length < width - 1 && wire[length] != 0) ++length;
  std::memset(field, 0, width);
  std::memcpy(field, wire, length);
}

// Reads a decimal count of 0..PARCELO_MAX_PACKETS; -1 for anything else.
int32_t ParseCount(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // This rejects empty text, trailing characters such as "12x", negatives and counts above 1000.
  if (end == text || *end != '\0' || value < 0 || value > PARCELO_MAX_PACKETS) return -1;
  return static_cast<int32_t>(value);
}

// Fills one record from its section; false (logged) when a key is missing.
bool LoadRecord(const CFG* config, int32_t number, PARCELO_PACKET* record) {
  char section[24];
  // Record 7 is read from section "packet_007".
  std::snprintf(section, sizeof section, "packet_%03d", static_cast<int>(number));
  const char* comment = CFG_Get(config, section, "comment");
  const char* date = CFG_Get(config, section, "date");
  const char* fileName = CFG_Get(config, section, "filename");
  const char* available = CFG_Get(config, section, "available");
  // Only the first missing key, in this order, is reported.
  const char* missing = !comment    ? "[comment]"
                        : !date     ? "[date]"
                        : !fileName ? "[filename]"
                        : !available ? "[available]"
                                     : nullptr;
  if (missing) {
    char text[96];
    std::snprintf(text, sizeof text, "PARCELO::LoadPacketList: Cannot find %s in config.", missing);
    Error(text);
    return false;
  }
  // A file name must also be a plain name without folders.
  if (PACKETNAME_PacketFileProblem(fileName)) {
    char text[160];
    std::snprintf(text, sizeof text, "PARCELO::LoadPacketList: Bad [filename] in config: %s", fileName);
    Error(text);
    return false;
  }
  SetField(record->comment, sizeof record->comment, comment);
  SetField(record->date, sizeof record->date, date);
  SetField(record->fileName, sizeof record->fileName, fileName);
  // Only the exact, case-sensitive text "NO" marks a packet as not available. "no" or any other
  // value counts as available.
  record->flags = std::strcmp(available, "NO") == 0 ? PARCELO_NOT_AVAILABLE : 0;
  record->size = 0;
  if (record->flags & PARCELO_NOT_AVAILABLE) return true;
  // A negative length is taken as a file that cannot be found.
  const int32_t length = LengthFile(record->fileName);
  if (length < 0) {
    // A packet that cannot be served is not offered.
    char text[128];
    std::snprintf(text, sizeof text, "PARCELO::LoadPacketList: Cannot find packet file %s; it is offered as not available.",
                  record->fileName);
    LOG_Write(nullptr, LOG_WARNING, text);
    // The record stays in the list, flagged, so each packet number still sits at its own index.
    record->flags |= PARCELO_NOT_AVAILABLE;
    return true;
  }
  record->size = length;
  char line[160];
  std::snprintf(line, sizeof line, "FOUND # %d: %s (%ld) %s - %s", static_cast<int>(number), record->fileName,
                static_cast<long>(record->size), record->date, record->comment);
  LOG_Write(nullptr, LOG_INFO, line);
  return true;
}

}  // namespace

PARCELO::~PARCELO() { FreePacketList(list_); }

PARCELO_LIST* PARCELO::AllocPacketListStruct(int32_t count) {
  if (count < 0 || count > PARCELO_MAX_PACKETS) return nullptr;
  // The head and all records share one block. The bound on `count` keeps the product small.
  const size_t bytes = sizeof(PARCELO_LIST) + static_cast<size_t>(count) * sizeof(PARCELO_PACKET);
  auto* list = static_cast<PARCELO_LIST*>(BL_GETMEM(bytes));
  if (!list) return nullptr;
  // Zeroing leaves `reserved` at 0 and every record empty.
  std::memset(list, 0, bytes);
  list->count = static_cast<int16_t>(count);
  list->records = reinterpret_cast<PARCELO_PACKET*>(list + 1);
  return list;
}

void PARCELO::FreePacketList(PARCELO_LIST* list) {
  if (list) BL_DebugFreeMem(list);
}

PARCELO_LIST* PARCELO::CopyPacketList(const PARCELO_LIST* source, PARCELO_LIST* target) {
  if (!source) return nullptr;
  if (!target) target = AllocPacketListStruct(source->count);
  // A given target is used only when it has room. Its count is left as it was, and records past
  // the source's count keep their contents.
  if (!target || target->count < source->count) return nullptr;
  std::memcpy(target->records, source->records, static_cast<size_t>(source->count) * sizeof(PARCELO_PACKET));
  return target;
}

PARCELO_LIST* PARCELO::LoadPacketList(const char* configFile) {
  CFG* config = CFG_Open(configFile);
  if (!config) {
    Error("PARCELO::LoadPacketList: Cannot open config.");
    return nullptr;
  }
  const char* countText = CFG_Get(config, "header", "packet_count");
  // A missing or bad count leaves `list` null, which skips the record loop. The config is still
  // closed below.
  const int32_t count = countText ? ParseCount(countText) : -1;
  PARCELO_LIST* list = count >= 0 ? AllocPacketListStruct(count) : nullptr;
  if (!countText) {
    Error("PARCELO::LoadPacketList: Cannot find [count] in config.");
  } else if (count < 0) {
    Error("PARCELO::LoadPacketList: Bad [count] in config.");
  } else if (!list) {
    Error("PARCELO::LoadPacketList: Cannot alloc PacketList.");
  }
  for (int32_t i = 0; list && i < count; ++i) {
    // One bad record discards the whole list, and the null ends the loop.
    if (!LoadRecord(config, i, &list->records[i])) {
      FreePacketList(list);
      list = nullptr;
    }
  }
  CFG_Close(config);
  return list;
}

PARCELO_LIST* PARCELO::ReadPacketList(const uint8_t* body, uint32_t length, bool* damaged) {
  // The count is read as signed 16 bits, so values from 0x8000 up turn negative and are rejected.
  const auto count = body && length >= PARCELO_LIST_HEAD ? static_cast<int16_t>(LE16_Get(body)) : -1;
  // `count >= 0` holds only when length >= PARCELO_LIST_HEAD, so the subtraction cannot wrap. For
  // example, two records need 8 + 2 x 88 = 184 bytes.
  const bool wellFormed = count >= 0 && count <= PARCELO_MAX_PACKETS &&
                          length - PARCELO_LIST_HEAD >= static_cast<uint32_t>(count) * PARCELO_RECORD_SIZE;
  // When allocation fails on a well-formed body, the result is null but `*damaged` stays false.
  if (damaged) *damaged = !wellFormed;
  if (!wellFormed) return nullptr;
  PARCELO_LIST* list = AllocPacketListStruct(count);
  for (int32_t i = 0; list && i < count; ++i) {
    const uint8_t* wire = body + PARCELO_LIST_HEAD + static_cast<uint32_t>(i) * PARCELO_RECORD_SIZE;
    PARCELO_PACKET& record = list->records[i];
    CopyWireField(record.comment, sizeof record.comment, wire + kOfsComment);
    CopyWireField(record.date, sizeof record.date, wire + kOfsDate);
    CopyWireField(record.fileName, sizeof record.fileName, wire + kOfsFileName);
    // Flags are taken as sent. The unsigned size is reinterpreted as signed.
    record.flags = LE32_Get(wire + kOfsFlags);
    record.size = static_cast<int32_t>(LE32_Get(wire + kOfsSize));
  }
  return list;
}

uint8_t* PARCELO::WritePacketList(const PARCELO_LIST* list, uint32_t* length) {
  if (!list || list->count < 0) return nullptr;
  // For example, three packets take 8 + 3 x 88 = 272 bytes.
  const uint32_t bytes = PARCELO_LIST_HEAD + static_cast<uint32_t>(list->count) * PARCELO_RECORD_SIZE;
  auto* wire = static_cast<uint8_t*>(BL_GETMEM(bytes));
  if (!wire) return nullptr;
  // Zeroing covers the reserved field and the 4 meaningless head bytes.
  std::memset(wire, 0, bytes);
  LE16_Put(wire, static_cast<uint16_t>(list->count));
  for (int32_t i = 0; i < list->count; ++i) {
    uint8_t* out = wire + PARCELO_LIST_HEAD + static_cast<uint32_t>(i) * PARCELO_RECORD_SIZE;
    const PARCELO_PACKET& record = list->records[i];
    // Whole fields are copied, including their zero padding.
    std::memcpy(out + kOfsComment, record.comment, sizeof record.comment);
    std::memcpy(out + kOfsDate, record.date, sizeof record.date);
    std::memcpy(out + kOfsFileName, record.fileName, sizeof record.fileName);
    LE32_Put(out + kOfsFlags, record.flags);
    LE32_Put(out + kOfsSize, static_cast<uint32_t>(record.size));
  }
  if (length) *length = bytes;
  return wire;
}

void PARCELO::ReplaceList(PARCELO_LIST* list) {
  // Passing the current list again must not free it.
  if (list == list_) return;
  FreePacketList(list_);
  list_ = list;
}

const PARCELO_PACKET* PARCELO::Record(int32_t index) const {
  return list_ && index >= 0 && index < list_->count ? &list_->records[index] : nullptr;
}

const char* PARCELO::FileName(int32_t index) const {
  const PARCELO_PACKET* record = Record(index);
  return record ? record->fileName : nullptr;
}

int32_t PARCELO::IsAvailable(int32_t index) const {
  const PARCELO_PACKET* record = Record(index);
  return record && !(record->flags & PARCELO_NOT_AVAILABLE) ? 1 : 0;
}

int32_t PARCELO::Count() const { return list_ ? list_->count : 0; }

int32_t PARCELO::NeededPackets(int32_t patchLevel, int16_t* numbers, int32_t capacity) const {
  int32_t found = 0;
  // Packet n raises level n, so the search begins at the client's own level. At level 2 with five
  // packets and packet 3 unavailable, numbers receives 2 and 4 and the result is 2. A capacity of
  // 0 takes nothing.
  for (int32_t i = patchLevel < 0 ? 0 : patchLevel; i < Count() && found < capacity; ++i) {
    if (IsAvailable(i)) numbers[found++] = static_cast<int16_t>(i);
  }
  return found;
}
