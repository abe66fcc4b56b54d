// Deterministic sample inputs for the packer's tests and benchmark: text, binary records, 16-bit
// image rows, one repeated byte and random bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class SampleKind { kText, kBinary, kImage16, kAllEqual, kRandom };

// Small xorshift generator, so that samples are the same on every run and host.
class SampleRandom {
 public:
  explicit SampleRandom(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

// `length` bytes of the given kind.
inline std::vector<uint8_t> MakeSample(SampleKind kind, size_t length, uint32_t seed = 7) {
  std::vector<uint8_t> data;
  data.reserve(length + 64);
  SampleRandom random(seed);
  switch (kind) {
    case SampleKind::kText: {
      static const char* const kWords[] = {"the ", "packet ", "server ", "sends ", "a ", "file ", "list ",
                                           "and ", "each ", "entry ", "is ", "unpacked ", "to ", "its ",
                                           "target ", "path", ".\n", ", ", "Update ", "client "};
      while (data.size() < length) {
        for (const char* c = kWords[random.Next() % 20]; *c; ++c) data.push_back(static_cast<uint8_t>(*c));
      }
      break;
    }
    case SampleKind::kBinary:
      // 16-byte records: a running id, a small value, padding and one noisy byte.
      for (uint32_t id = 0; data.size() < length; ++id) {
        const uint32_t value = random.Next() % 1000;
        const uint8_t record[16] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0,
                                    static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), 0, 0,
                                    0, 0, 0x80, 0x3F, static_cast<uint8_t>(random.Next()), 0, 0, 0};
        data.insert(data.end(), record, record + 16);
      }
      break;
    case SampleKind::kImage16:
      // 565 pixels in rows of 640: a gradient with flat bands and a little noise.
      for (uint32_t pixel = 0; data.size() < length; ++pixel) {
        const uint32_t x = pixel % 640;
        const uint32_t y = pixel / 640;
        uint32_t red = (x / 20) & 31;
        uint32_t green = (y / 8) & 63;
        const uint32_t blue = (x / 64 + y / 64) & 31;
        if ((random.Next() & 15) == 0) red ^= 1;
        if (x % 128 < 32) green = 0;
        const uint16_t value = static_cast<uint16_t>((red << 11) | (green << 5) | blue);
        data.push_back(static_cast<uint8_t>(value));
        data.push_back(static_cast<uint8_t>(value >> 8));
      }
      break;
    case SampleKind::kAllEqual:
      data.assign(length, 0x41);
      break;
    case SampleKind::kRandom:
      while (data.size() < length) data.push_back(static_cast<uint8_t>(random.Next() >> 11));
      break;
  }
  data.resize(length);
  return data;
}
