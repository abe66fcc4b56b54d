// The fixed payload records of the kernel messages: the 48-byte address record, the 52-byte
// log-on / log-off record (magic + address record) and the file record (136-byte head + data).
#pragma once
#include <cstdint>

inline constexpr uint32_t NET_ADDRRECORD_SIZE = 48;
inline constexpr uint32_t NET_LOGONRECORD_SIZE = 52;
inline constexpr uint32_t NET_NAME_SIZE = 32;  // user name field, at most 31 characters
inline constexpr uint32_t NET_TAG_SIZE = 8;    // logon tag field, at most 7 characters
inline constexpr uint32_t NET_FILENAME_SIZE = 128;
inline constexpr uint32_t NET_FILERECORD_HEAD = 136;  // also the data offset of every file record

// A user's address record (network ID, name, logon tag, in-use flag).
struct NET_ADDRRECORD {
  uint32_t id;
  char name[NET_NAME_SIZE];  // zero-terminated
  char tag[NET_TAG_SIZE];    // zero-terminated
  uint32_t inUse;            // bit 0
};

// A file record read from a payload.
struct NET_FILEVIEW {
  const char* name;      // zero-terminated within its 128 bytes
  const uint8_t* data;
  uint32_t dataLength;
};

// Fills a record with the ID, the name cut to 31 and the tag cut to 7 characters, in use.
void NET_SetAddrRecord(NET_ADDRRECORD* record, uint32_t id, const char* name, const char* tag);
// A new 52-byte log-on record (memory manager): magic and the address record; null on no memory.
uint8_t* NET_BuildLogonRecord(uint32_t id, const char* name, const char* tag);
// A new 52-byte log-off record: magic and 48 zero bytes; null on no memory.
uint8_t* NET_BuildLogoffRecord();
// Reads the address record of a log-on record; 0, or -1 when the payload is shorter than 52 bytes.
int16_t NET_ParseLogonRecord(const uint8_t* payload, uint32_t length, NET_ADDRRECORD* record);
// Writes the file record head (name cut to 127 characters, offset 136, data length) at `record`.
void NET_WriteFileHead(uint8_t* record, const char* name, uint32_t dataLength);
// Checks a file record: the head fits, the name ends within its 128 bytes and the data lies inside
// the payload. 0 with `view` filled, or -1.
int16_t NET_ParseFileRecord(const uint8_t* payload, uint32_t length, NET_FILEVIEW* view);
