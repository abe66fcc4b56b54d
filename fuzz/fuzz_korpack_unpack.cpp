// Fuzz target: KORPACK blocks of any content are unpacked within their bounds; whatever unpacks
// packs and unpacks again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/src/mem.h"
#include "engine/common/src/pack/korpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  uint32_t length = 0;
  void* unpacked = KORPACK_Unpack(data, static_cast<uint32_t>(size), nullptr, 0, &length);
  if (!unpacked) return 0;
  // The same block into a destination of exactly the unpacked length gives the same bytes.
  if (length > 0) {
    std::vector<uint8_t> exact(length);
    if (KORPACK_Unpack(data, static_cast<uint32_t>(size), exact.data(), length, nullptr) != exact.data()) std::abort();
    if (std::memcmp(exact.data(), unpacked, length) != 0) std::abort();
  }

  uint32_t packedLength = 0;
  void* packed = KORPACK_Pack(unpacked, length, &packedLength);
  if (!packed) std::abort();
  uint32_t againLength = 0;
  void* again = KORPACK_Unpack(packed, packedLength, nullptr, 0, &againLength);
  if (!again || againLength != length || (length > 0 && std::memcmp(again, unpacked, length) != 0)) std::abort();
  BL_DebugFreeMem(again);
  BL_DebugFreeMem(packed);
  BL_DebugFreeMem(unpacked);
  return 0;
}
