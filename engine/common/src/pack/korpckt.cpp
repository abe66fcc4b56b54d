// KORPCKT: owned block with size and CRC-32.
#include "engine/common/src/pack/korpckt.h"

#include <cstring>

#include "engine/base/src/mem.h"
#include "engine/common/src/file/filehelp.h"
#include "engine/common/src/misc/crc.h"

KORPCKT::KORPCKT() : data_(nullptr), size_(0), flags_(0), checksum_(0) {}

KORPCKT::~KORPCKT() { Free(); }

int16_t KORPCKT::LoadFromFile(const char* fileName) {
  int32_t size = 0;
  void* block = FILE_Load(fileName, nullptr, 0, &size);
  if (!block) return -1;
  Set(block, static_cast<uint32_t>(size));
  return 0;
}

void KORPCKT::Set(void* block, uint32_t size) {
  // Takes ownership of block; the old one is freed unless it is the same pointer, so
  // Set(GetData(), n) keeps the block and only recomputes size, checksum and valid bit.
  if (data_ && data_ != block) BL_DebugFreeMem(data_);
  data_ = static_cast<uint8_t*>(block);
  size_ = size;
  // The CRC covers the bytes at the moment of Set; Fill and writes through GetData do not update
  // it.
  checksum_ = CRC32_Block(data_, size_);
  flags_ |= KORPCKT_VALID;
}

int16_t KORPCKT::Alloc(int32_t size) {
  // Freed first, so a size below 1 or a failed allocation leaves the packet empty and invalid.
  Free();
  if (size < 1) return -1;
  void* block = BL_GETMEM(static_cast<size_t>(size));
  if (!block) return -1;
  std::memset(block, 0, static_cast<size_t>(size));
  Set(block, static_cast<uint32_t>(size));
  return 0;
}

void KORPCKT::Free() {
  if (data_) BL_DebugFreeMem(data_);
  data_ = nullptr;
  size_ = 0;
  // Only the valid bit is cleared; the other flags and the last checksum stay.
  flags_ &= ~KORPCKT_VALID;
}

int32_t KORPCKT::IsValid() const { return (flags_ & KORPCKT_VALID) ? 1 : 0; }

int16_t KORPCKT::SaveToFile(const char* fileName) const {
  if (!IsValid() || size_ > static_cast<uint32_t>(INT32_MAX)) return -1;
  return FILE_Save(fileName, data_, static_cast<int32_t>(size_)) < 0 ? -1 : 0;
}

uint32_t KORPCKT::GetChecksum() const { return checksum_; }

void* KORPCKT::GetData() const { return data_; }

uint32_t KORPCKT::GetFlags() const { return flags_; }

void KORPCKT::Fill(uint8_t value) {
  if (data_) std::memset(data_, value, size_);
}

uint32_t KORPCKT::CopyTo(KORPCKT* other, int32_t count) const {
  if (!other || !IsValid() || !other->IsValid()) return 0;
  uint32_t length = size_;
  // A negative count means the whole block, and the length is then clipped to the target: size
  // 100, count 40, target size 30 copies 30.
  if (count >= 0 && static_cast<uint32_t>(count) < length) length = static_cast<uint32_t>(count);
  if (length > other->size_) length = other->size_;
  if (length > 0) std::memmove(other->data_, data_, length);
  return length;
}
