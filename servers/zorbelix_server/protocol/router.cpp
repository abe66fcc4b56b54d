// Addressing users.
#include "servers/zorbelix_server/protocol/router.h"

#include "engine/common/src/pack/le32.h"
#include "engine/net/src/netmsg.h"
#include "zorbelix_client/client/sharedsource/zbx_chat.h"
#include "zorbelix_client/client/sharedsource/zbxmsg.h"

namespace {

// Value 0 of a chat packet names its sender: the server.
const int32_t kServerValues[4] = {static_cast<int32_t>(USR_SERVER), 0, 0, 0};

}  // namespace

// Reads the message number from the first four header bytes as little-endian and keeps its low 16
// bits; a message shorter than the header is dropped without a word, so the outbox never sees it.
void ROUTER::ToUser(uint32_t id, const std::vector<uint8_t>& message) {
  if (message.size() < ZBXMSG_HEADER_SIZE) return;
  const auto number = static_cast<int16_t>(LE32_Get(message.data()));
  outbox_->Send(id, ZBXMSG_MODULE, number, message.data(), static_cast<uint32_t>(message.size()));
}

// Returns early for a short message or an empty receiver list, so the outbox is never asked to fan
// out to nobody.
void ROUTER::ToMany(const std::vector<uint32_t>& receivers, const std::vector<uint8_t>& message, uint32_t coalesceKey) {
  if (message.size() < ZBXMSG_HEADER_SIZE || receivers.empty()) return;
  const auto number = static_cast<int16_t>(LE32_Get(message.data()));
  outbox_->SendToMany(receivers, ZBXMSG_MODULE, number, message.data(), static_cast<uint32_t>(message.size()),
                      coalesceKey);
}

void ROUTER::ToLayer(int16_t layer, const std::vector<uint8_t>& message, uint32_t except, uint32_t coalesceKey) {
  // receivers_ still holds the previous fan-out's ids, so it must be emptied before it is filled
  // again.
  receivers_.clear();
  for (const auto& [id, session] : *sessions_) {
    if (session.loggedIn && session.layer == layer && id != except) receivers_.push_back(id);
  }
  ToMany(receivers_, message, coalesceKey);
}

void ROUTER::ToLayer(int16_t layer, const std::vector<uint8_t>& message,
                     const std::function<bool(const SESSION&)>& wanted) {
  // `wanted` is asked only about users who are logged in and on `layer`.
  receivers_.clear();
  for (const auto& [id, session] : *sessions_) {
    if (session.loggedIn && session.layer == layer && wanted(session)) receivers_.push_back(id);
  }
  ToMany(receivers_, message, 0);
}

void ROUTER::ToAll(const std::vector<uint8_t>& message) {
  receivers_.clear();
  for (const auto& [id, session] : *sessions_) {
    if (session.loggedIn) receivers_.push_back(id);
  }
  ToMany(receivers_, message, 0);
}

// The line goes out as a chat packet under the chat module, not the world module, with the server
// named as sender in value 0.
void ROUTER::SystemLine(uint32_t id, const std::string& text) {
  const std::vector<uint8_t> packet = CHAT_BuildPacket(text.c_str(), 0, 0, kServerValues);
  outbox_->Send(id, CHAT_MODULE, CHAT_ID, packet.data(), static_cast<uint32_t>(packet.size()));
}

void ROUTER::SystemLineToLayer(int16_t layer, const std::string& text) {
  // Unlike ToMany, this path does not stop on an empty list; the default SendToMany then sends
  // nothing.
  receivers_.clear();
  for (const auto& [id, session] : *sessions_) {
    if (session.loggedIn && session.layer == layer) receivers_.push_back(id);
  }
  const std::vector<uint8_t> packet = CHAT_BuildPacket(text.c_str(), 0, 0, kServerValues);
  outbox_->SendToMany(receivers_, CHAT_MODULE, CHAT_ID, packet.data(), static_cast<uint32_t>(packet.size()), 0);
}

// The session stays in the map until its removal comes back, so fan-outs in between still include
// it.
void ROUTER::Disconnect(uint32_t id) { outbox_->Disconnect(id); }
