// Test helper: an in-memory byte stream that envelopes can be read from like a connection.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/common/src/misc/crc.h"
#include "engine/net/src/netenvio.h"
#include "engine/net/src/netmsg.h"

class MemoryStream {
 public:
  explicit MemoryStream(std::vector<uint8_t> bytes, bool failAtEnd = false)
      : bytes_(std::move(bytes)), failAtEnd_(failAtEnd) {}

  // A source that yields whole blocks, 0 once the bytes run out (even part-way), or -1 at the end
  // when the stream was made to fail.
  NET_BYTESOURCE Source() { return NET_BYTESOURCE{&Receive, this}; }
  size_t Position() const { return position_; }

 private:
  static int32_t Receive(void* context, void* buffer, int32_t length, int32_t, LOG*) {
    auto* self = static_cast<MemoryStream*>(context);
    const size_t left = self->bytes_.size() - self->position_;
    if (left < static_cast<size_t>(length)) {
      self->position_ = self->bytes_.size();
      return self->failAtEnd_ ? -1 : 0;
    }
    std::memcpy(buffer, self->bytes_.data() + self->position_, static_cast<size_t>(length));
    self->position_ += static_cast<size_t>(length);
    return length;
  }

  std::vector<uint8_t> bytes_;
  bool failAtEnd_;
  size_t position_ = 0;
};

// The wire bytes of an envelope: header (with the given CRC, or the right one) and payload.
inline std::vector<uint8_t> WireEnvelope(int32_t type, uint32_t sender, uint32_t receiver,
                                         const std::vector<uint8_t>& payload, const uint32_t* crc = nullptr,
                                         uint32_t magic = NET_MAGIC) {
  NET_HEADER header{magic, sender, receiver, type, 0, static_cast<uint32_t>(payload.size()), 0};
  header.crc = crc ? *crc : CRC32_Block(payload.data(), static_cast<uint32_t>(payload.size()));
  std::vector<uint8_t> bytes(NET_HEADER_SIZE);
  NET_EncodeHeader(&header, bytes.data());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}
