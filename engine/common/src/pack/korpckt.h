// KORPCKT: an owning wrapper around one memory block that knows the block's size and the CRC-32 of
// its content; it loads the block from a file, saves it, fills it and copies it.
#pragma once
#include <cstdint>

// Flag bit: the object holds a valid block.
constexpr uint32_t KORPCKT_VALID = 0x01;

class KORPCKT final {
 public:
  KORPCKT();
  // Frees the block.
  ~KORPCKT();
  KORPCKT(const KORPCKT&) = delete;
  KORPCKT& operator=(const KORPCKT&) = delete;

  // Operations in their fixed slot order.

  // Loads the whole file as the block (Set); 0, or -1 when it cannot be loaded (object unchanged).
  virtual int16_t LoadFromFile(const char* fileName);
  // Takes ownership of a block of the memory manager (an older block is freed), stores the size,
  // computes the checksum and marks the object valid.
  virtual void Set(void* block, uint32_t size);
  // Frees any old block, then allocates `size` zero bytes and checksums them; 0, or -1 (object
  // invalid) for a size below 1 or a failed allocation.
  virtual int16_t Alloc(int32_t size);
  // Frees the block; data, size and the valid flag are cleared.
  virtual void Free();
  // 1 while the object holds a valid block, else 0.
  virtual int32_t IsValid() const;
  // Writes the block as the file's new content; 0, or -1 (also for an invalid object).
  virtual int16_t SaveToFile(const char* fileName) const;
  // The checksum computed when the block was set.
  virtual uint32_t GetChecksum() const;
  // The block, or null.
  virtual void* GetData() const;
  // The flag word (KORPCKT_VALID).
  virtual uint32_t GetFlags() const;
  // Sets every byte of the block to `value`; the checksum is left as it was.
  virtual void Fill(uint8_t value);
  // Copies min(count, size) bytes (all of them for a negative count) into other's block, never more
  // than other holds; returns the number of bytes copied (0 when either object is invalid).
  virtual uint32_t CopyTo(KORPCKT* other, int32_t count) const;

  // The block's size in bytes.
  uint32_t GetSize() const { return size_; }

 private:
  uint8_t* data_;
  uint32_t size_;
  uint32_t flags_;
  uint32_t checksum_;
};
