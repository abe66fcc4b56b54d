// NETPLAYMSG: the application-message prefix (16-bit module, 16-bit id, little-endian) that both
// programs put in front of their custom data.
#pragma once
#include <cstdint>

inline constexpr uint32_t NETPLAYMSG_PREFIX = 4;

// A new block (memory manager) holding the prefix and a copy of the body; its size goes to
// *length. Null when memory runs out. The caller frees the block after sending.
uint8_t* NETPLAYMSG_Build(const void* body, uint32_t bodyLength, int16_t module, int16_t id, uint32_t* length);
// The body of a message (message + 4) and its length; null (length 0) for a message shorter than
// the prefix.
const uint8_t* NETPLAYMSG_Parse(const uint8_t* message, uint32_t length, uint32_t* bodyLength);
// The module and id fields of a message of at least 4 bytes.
int16_t NETPLAYMSG_Module(const uint8_t* message);
int16_t NETPLAYMSG_Id(const uint8_t* message);
