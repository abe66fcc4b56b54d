// CHAT: the engine-level chat packet (application message module 4, id 1) and its sender.
//
// Packet layout (little-endian): 0 offset of the text (16, = 28); 2 reserved (16); 4 flags (32,
// the caller's flags with bit 0 set); 8 a value of the caller's (32); 12 four 32-bit values, value
// 0 being the sender's user number; 28 the text and its terminating zero.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class NETAPI_BASE;

inline constexpr int16_t CHAT_MODULE = 4;
inline constexpr int16_t CHAT_ID = 1;
inline constexpr uint32_t CHAT_HEADER_SIZE = 28;
inline constexpr uint32_t CHAT_TEXT_MAX = 1024;  // longest text a reader accepts

// A received chat packet.
struct CHAT_PACKET {
  uint32_t flags = 0;
  int32_t value = 0;
  int32_t values[4] = {};
  std::string text;  // Windows-1252
};

// The packet for `text` (cut at CHAT_TEXT_MAX characters) with its header.
std::vector<uint8_t> CHAT_BuildPacket(const char* text, uint32_t flags, int32_t value, const int32_t values[4]);
// Reads a packet body of `length` bytes; false when it is shorter than its header, its text offset
// lies outside it, or its text is not terminated within it or longer than CHAT_TEXT_MAX.
bool CHAT_ReadPacket(const uint8_t* body, uint32_t length, CHAT_PACKET* packet);

class CHAT {
 public:
  // Mode 1 is the server side (sender USR_SERVER, messages to all go to USR_ALL); any other mode
  // sends from `sender` to USR_SERVER. `api` is not owned.
  CHAT(NETAPI_BASE* api, int16_t mode, uint32_t sender);

  // Sends `text` to the server (client side) or to `receiver` (server side); 0 or -1 (logged).
  int16_t SendMessage(const char* text, uint32_t flags, int32_t value, uint32_t receiver = 0);
  // Server side: sends `text` to every logged-on user; 0 or -1 (logged).
  int16_t SendMessageToAll(const char* text, uint32_t flags, int32_t value);
  // Stores one of the four values; an index of 4 or more stores value 0.
  void SetValue(int index, int32_t value);

 private:
  // Wraps and sends one packet; 0 or -1, logging `failure` when it cannot be built.
  int16_t Send(const char* text, uint32_t flags, int32_t value, uint32_t receiver, const char* failure);

  NETAPI_BASE* api_;
  int16_t mode_;
  uint32_t sender_;
  int32_t values_[4] = {};
};
