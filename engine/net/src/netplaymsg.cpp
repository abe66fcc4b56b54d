// Application-message prefix.
#include "engine/net/src/netplaymsg.h"

#include <cstring>

#include "engine/base/src/mem.h"

namespace {
// The two's-complement bits are written low byte first, so -2 becomes FE FF.
void PutI16(uint8_t* at, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(bits);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

// The bytes FE FF give 0xFFFE, which reads back as -2.
int16_t GetI16(const uint8_t* at) { return static_cast<int16_t>(static_cast<uint16_t>(at[0] | at[1] << 8)); }
}  // namespace

uint8_t* NETPLAYMSG_Build(const void* body, uint32_t bodyLength, int16_t module, int16_t id, uint32_t* length) {
  auto* message = static_cast<uint8_t*>(BL_GETMEM(bodyLength + NETPLAYMSG_PREFIX));
  if (!message) return nullptr;
  PutI16(message, module);
  PutI16(message + 2, id);
  // The copy is skipped for an empty body, which then may be null. The message is then just the
  // 4-byte prefix.
  if (bodyLength > 0) std::memcpy(message + NETPLAYMSG_PREFIX, body, bodyLength);
  *length = bodyLength + NETPLAYMSG_PREFIX;
  return message;
}

const uint8_t* NETPLAYMSG_Parse(const uint8_t* message, uint32_t length, uint32_t* bodyLength) {
  // A message of exactly 4 bytes is valid: it gets a non-null body pointer with length 0.
  if (!message || length < NETPLAYMSG_PREFIX) {
    *bodyLength = 0;
    return nullptr;
  }
  *bodyLength = length - NETPLAYMSG_PREFIX;
  return message + NETPLAYMSG_PREFIX;
}

// No length check is made here; the caller must already know the message holds at least 4 bytes.
int16_t NETPLAYMSG_Module(const uint8_t* message) { return GetI16(message); }

int16_t NETPLAYMSG_Id(const uint8_t* message) { return GetI16(message + 2); }
