// Payload records of the kernel messages.
#include "engine/net/src/netrecords.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/net/src/netmsg.h"

namespace {
// Copies at most size - 1 characters and zero-pads the rest of the field.
void CopyField(char* field, uint32_t size, const char* text) {
  // Zeroing the whole field first means every byte after the text is zero, even when text is null
  // or short. Copying at most size - 1 characters keeps the last byte zero, so size must be at
  // least 1. Example: "abc" in the 8-byte tag field gives three characters and five zero bytes.
  std::memset(field, 0, size);
  if (text) std::strncpy(field, text, size - 1);
}
}  // namespace

void NET_SetAddrRecord(NET_ADDRRECORD* record, uint32_t id, const char* name, const char* tag) {
  record->id = id;
  CopyField(record->name, NET_NAME_SIZE, name);
  CopyField(record->tag, NET_TAG_SIZE, tag);
  record->inUse = 1;
}

uint8_t* NET_BuildLogonRecord(uint32_t id, const char* name, const char* tag) {
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(NET_LOGONRECORD_SIZE));
  if (!payload) return nullptr;
  NET_ADDRRECORD record;
  NET_SetAddrRecord(&record, id, name, tag);
  // Layout of the 52 bytes: magic at 0, ID at 4, name at 8..39, tag at 40..47, in-use word at
  // 48..51. The fields come from NET_SetAddrRecord, so they arrive cut and zero-padded.
  NET_PutU32(payload, NET_MAGIC);
  NET_PutU32(payload + 4, record.id);
  std::memcpy(payload + 8, record.name, NET_NAME_SIZE);
  std::memcpy(payload + 40, record.tag, NET_TAG_SIZE);
  NET_PutU32(payload + 48, record.inUse);
  return payload;
}

uint8_t* NET_BuildLogoffRecord() {
  auto* payload = static_cast<uint8_t*>(BL_GETMEM(NET_LOGONRECORD_SIZE));
  if (!payload) return nullptr;
  // Zeroing first leaves ID 0, an empty name and tag, and in-use 0 behind the magic.
  std::memset(payload, 0, NET_LOGONRECORD_SIZE);
  NET_PutU32(payload, NET_MAGIC);
  return payload;
}

int16_t NET_ParseLogonRecord(const uint8_t* payload, uint32_t length, NET_ADDRRECORD* record) {
  // Reads at the same offsets NET_BuildLogonRecord writes to; bytes past 52 are ignored.
  if (!payload || length < NET_LOGONRECORD_SIZE) return -1;
  record->id = NET_GetU32(payload + 4);
  std::memcpy(record->name, payload + 8, NET_NAME_SIZE);
  // The last byte is forced to zero, so 32 non-zero name bytes from the sender become a
  // 31-character name.
  record->name[NET_NAME_SIZE - 1] = '\0';
  std::memcpy(record->tag, payload + 40, NET_TAG_SIZE);
  record->tag[NET_TAG_SIZE - 1] = '\0';
  record->inUse = NET_GetU32(payload + 48);
  return 0;
}

void NET_WriteFileHead(uint8_t* record, const char* name, uint32_t dataLength) {
  CopyField(reinterpret_cast<char*>(record), NET_FILENAME_SIZE, name);
  NET_PutU32(record + NET_FILENAME_SIZE, NET_FILERECORD_HEAD);
  NET_PutU32(record + NET_FILENAME_SIZE + 4, dataLength);
}

int16_t NET_ParseFileRecord(const uint8_t* payload, uint32_t length, NET_FILEVIEW* view) {
  if (!payload || length < NET_FILERECORD_HEAD) return -1;
  // The name must end within its 128 bytes, so view->name can be used as a terminated string that
  // points into the payload.
  if (!std::memchr(payload, '\0', NET_FILENAME_SIZE)) return -1;
  const uint64_t offset = NET_GetU32(payload + NET_FILENAME_SIZE);
  const uint64_t dataLength = NET_GetU32(payload + NET_FILENAME_SIZE + 4);
  // Both values are 64-bit, so the sum cannot wrap. Offset 0xFFFFFFFF with data length 2 gives
  // 4294967297, which is larger than any uint32_t length and is refused. An offset below 136 would
  // overlap the head.
  if (offset < NET_FILERECORD_HEAD || offset + dataLength > length) return -1;
  view->name = reinterpret_cast<const char*>(payload);
  view->data = payload + offset;
  view->dataLength = static_cast<uint32_t>(dataLength);
  return 0;
}
