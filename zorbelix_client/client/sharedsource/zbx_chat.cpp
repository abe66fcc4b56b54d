// The engine-level chat packet.
#include "zorbelix_client/client/sharedsource/zbx_chat.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/pack/le32.h"
#include "engine/net/src/netapi.h"
#include "engine/net/src/netmsg.h"
#include "engine/net/src/netplaymsg.h"

std::vector<uint8_t> CHAT_BuildPacket(const char* text, uint32_t flags, int32_t value, const int32_t values[4]) {
  // The text is cut at CHAT_TEXT_MAX bytes. The zero-filled vector leaves the reserved bytes 2 and
  // 3 and the terminator at zero.
  const size_t length = strnlen(text, CHAT_TEXT_MAX);
  std::vector<uint8_t> packet(CHAT_HEADER_SIZE + length + 1, 0);
  // Only the low byte of the 16-bit offset is written, and byte 1 stays zero; 28 fits in one byte.
  packet[0] = CHAT_HEADER_SIZE;
  LE32_Put(&packet[4], flags | 1u);
  LE32_Put(&packet[8], static_cast<uint32_t>(value));
  for (int i = 0; i < 4; ++i) LE32_Put(&packet[12 + 4 * i], static_cast<uint32_t>(values[i]));
  std::memcpy(&packet[CHAT_HEADER_SIZE], text, length);
  return packet;
}

bool CHAT_ReadPacket(const uint8_t* body, uint32_t length, CHAT_PACKET* packet) {
  if (length < CHAT_HEADER_SIZE + 1) return false;
  // The offset is read as a 16-bit little-endian number and must lie from 28 up to, but not
  // including, `length`.
  const uint32_t offset = body[0] | (body[1] << 8);
  if (offset < CHAT_HEADER_SIZE || offset >= length) return false;
  const auto* text = reinterpret_cast<const char*>(body + offset);
  // A text length equal to the bytes left means no zero byte was found, and the packet is refused.
  // With length 30 and offset 28, "a\0" reads as "a", while "ab" is refused.
  const size_t textLength = strnlen(text, length - offset);
  if (textLength == length - offset || textLength > CHAT_TEXT_MAX) return false;
  packet->flags = LE32_Get(body + 4);
  packet->value = static_cast<int32_t>(LE32_Get(body + 8));
  for (int i = 0; i < 4; ++i) packet->values[i] = static_cast<int32_t>(LE32_Get(body + 12 + 4 * i));
  packet->text.assign(text, textLength);
  return true;
}

// In mode 1 the `sender` argument is ignored. values_[0] starts as the sender number, but
// SetValue(0, ...) can overwrite it.
CHAT::CHAT(NETAPI_BASE* api, int16_t mode, uint32_t sender)
    : api_(api), mode_(mode), sender_(mode == 1 ? USR_SERVER : sender) {
  values_[0] = static_cast<int32_t>(sender_);
}

// A negative index writes value 0 too, not only an index of 4 or more.
void CHAT::SetValue(int index, int32_t value) { values_[index >= 0 && index < 4 ? index : 0] = value; }

int16_t CHAT::SendMessage(const char* text, uint32_t flags, int32_t value, uint32_t receiver) {
  // On the client side the `receiver` argument is ignored.
  return Send(text, flags, value, mode_ == 1 ? receiver : USR_SERVER, "CHAT:SendMessage: Create msg failed.");
}

int16_t CHAT::SendMessageToAll(const char* text, uint32_t flags, int32_t value) {
  return Send(text, flags, value, mode_ == 1 ? USR_ALL : USR_SERVER, "CHAT:SendMessageToAll: Create msg failed.");
}

int16_t CHAT::Send(const char* text, uint32_t flags, int32_t value, uint32_t receiver, const char* failure) {
  const std::vector<uint8_t> packet = CHAT_BuildPacket(text, flags, value, values_);
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(packet.data(), static_cast<uint32_t>(packet.size()), CHAT_MODULE, CHAT_ID, &length);
  if (!message) {
    LOG_Write(nullptr, LOG_ERROR, failure);
    return -1;
  }
  // The sender's result is returned as it is. The built message is freed after sending whatever
  // that result is.
  const int16_t sent = api_->NETAPI_SendData(sender_, receiver, message, length);
  BL_DebugFreeMem(message);
  return sent;
}
