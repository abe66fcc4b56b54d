// Envelope records and the little-endian header coding.
#include "engine/net/src/netmsg.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/base/src/mem.h"
#include "engine/common/src/misc/crc.h"
#include "engine/net/src/netpayload.h"

// The record and its payload come from one allocation, with the bytes placed right behind the
// record. The reference count is atomic so holders on different threads can drop their references.
struct NET_SHAREDPAYLOAD {
  std::atomic<uint32_t> references;
  uint32_t length;
  uint32_t crc;
  uint8_t* bytes;  // `length` bytes right behind the record
};

// Byte 0 is the least significant, so the bytes 01 02 03 04 read as 0x04030201.
uint32_t NET_GetU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

void NET_PutU32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

NET_ENVELOPE* NET_CreateEnvelope(uint8_t* payload, uint32_t length) {
  // The braces zero every other field, so `shared`, `crcKept`, `coalesceKey` and the queue links
  // all start cleared.
  NET_ENVELOPE* envelope = BL_NEW NET_ENVELOPE{};
  if (!envelope) return nullptr;
  envelope->payload = payload;
  envelope->payloadLength = length;
  // `crc` stays 0 here; only NET_CreateSharedEnvelope fills it in.
  envelope->header.magic = NET_MAGIC;
  envelope->header.length = length;
  return envelope;
}

NET_ENVELOPE* NET_CreateLocalEnvelope(int32_t type, NET_USER* user, NET_CONNECTION* connection) {
  NET_ENVELOPE* envelope = NET_CreateEnvelope(nullptr, 0);
  if (!envelope) return nullptr;
  envelope->header.type = type;
  envelope->user = user;
  envelope->connection = connection;
  return envelope;
}

void NET_FreeEnvelope(NET_ENVELOPE* envelope) {
  if (!envelope) return;
  // A shared envelope's payload points inside the shared block, so only the reference is dropped.
  // Handing those bytes to NET_ReleasePayload would free memory in the middle of another
  // allocation.
  if (envelope->shared) {
    NET_ReleaseShared(envelope->shared);
  } else {
    NET_ReleasePayload(envelope->payload, envelope->payloadLength);
  }
  delete envelope;
}

NET_SHAREDPAYLOAD* NET_SharePayload(const void* data, uint32_t length) {
  if (!data || length == 0) return nullptr;
  void* block = BL_GETMEM(sizeof(NET_SHAREDPAYLOAD) + length);
  if (!block) return nullptr;
  // Placement new is needed so the atomic is constructed inside the raw block before it is stored
  // to.
  auto* shared = new (block) NET_SHAREDPAYLOAD{};
  shared->references.store(1, std::memory_order_relaxed);
  shared->length = length;
  shared->bytes = static_cast<uint8_t*>(block) + sizeof(NET_SHAREDPAYLOAD);
  std::memcpy(shared->bytes, data, length);
  // The CRC is computed once here; every envelope made from this block copies it instead of
  // scanning the bytes again.
  shared->crc = CRC32_Block(shared->bytes, length);
  return shared;
}

void NET_ReleaseShared(NET_SHAREDPAYLOAD* shared) {
  // fetch_sub returns the old count, so only the holder that takes it from 1 to 0 destroys and
  // frees the block. acq_rel orders the other holders' earlier use before the free.
  if (!shared || shared->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  shared->~NET_SHAREDPAYLOAD();
  BL_DebugFreeMem(shared);
}

NET_ENVELOPE* NET_CreateSharedEnvelope(NET_SHAREDPAYLOAD* shared) {
  // `shared` must not be null. The reference is added only after the envelope exists, so a failed
  // create leaves the count unchanged.
  NET_ENVELOPE* envelope = NET_CreateEnvelope(shared->bytes, shared->length);
  if (!envelope) return nullptr;
  shared->references.fetch_add(1, std::memory_order_relaxed);
  envelope->shared = shared;
  envelope->header.crc = shared->crc;
  envelope->crcKept = true;
  return envelope;
}

void NET_EncodeHeader(const NET_HEADER* header, uint8_t out[NET_HEADER_SIZE]) {
  NET_PutU32(out + 0, header->magic);
  NET_PutU32(out + 4, header->sender);
  NET_PutU32(out + 8, header->receiver);
  // The cast keeps the bit pattern, so a type of -1 goes out as FF FF FF FF and comes back as -1
  // in the decoder.
  NET_PutU32(out + 12, static_cast<uint32_t>(header->type));
  NET_PutU32(out + 16, header->reserved);
  NET_PutU32(out + 20, header->length);
  NET_PutU32(out + 24, header->crc);
}

void NET_DecodeHeader(const uint8_t in[NET_HEADER_SIZE], NET_HEADER* header) {
  header->magic = NET_GetU32(in + 0);
  header->sender = NET_GetU32(in + 4);
  header->receiver = NET_GetU32(in + 8);
  header->type = static_cast<int32_t>(NET_GetU32(in + 12));
  header->reserved = NET_GetU32(in + 16);
  header->length = NET_GetU32(in + 20);
  header->crc = NET_GetU32(in + 24);
}
