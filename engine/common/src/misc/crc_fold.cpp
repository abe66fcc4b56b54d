// CRC-32 folding with the PCLMULQDQ instruction (x86 only), for the reflected polynomial
// 0xEDB88320. The constants are x^(n) mod P for the fold distances, bit-reflected and shifted
// left by one: 512 +- 32 bits (four lanes), 128 +- 32 bits (one lane), 64 bits, then P and its
// Barrett quotient.
#include "engine/common/src/misc/crc_fold.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
#define CRC_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

CRC_FOLD_TARGET inline __m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Folds `lane` forward by the distance of `constants` and adds `next`.
CRC_FOLD_TARGET inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}
}  // namespace

bool CRC32_CanFold() {
  static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return supported;
}

CRC_FOLD_TARGET uint32_t CRC32_FoldBlocks(uint32_t crc, const uint8_t* data, uint32_t length) {
  const __m128i fourLanes = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i oneLane = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i toSixtyFour = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i polynomial = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  length -= 64;
  for (; length >= 64; data += 64, length -= 64) {
    x1 = Fold(x1, fourLanes, Load(data));
    x2 = Fold(x2, fourLanes, Load(data + 16));
    x3 = Fold(x3, fourLanes, Load(data + 32));
    x4 = Fold(x4, fourLanes, Load(data + 48));
  }
  x1 = Fold(x1, oneLane, x2);
  x1 = Fold(x1, oneLane, x3);
  x1 = Fold(x1, oneLane, x4);
  for (; length >= 16; data += 16, length -= 16) x1 = Fold(x1, oneLane, Load(data));

  // 128 bits to 64, then the Barrett reduction to 32.
  x2 = _mm_clmulepi64_si128(x1, oneLane, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), toSixtyFour, 0x00), x2);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), polynomial, 0x10);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), polynomial, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2), 1));
}

#else

bool CRC32_CanFold() { return false; }

uint32_t CRC32_FoldBlocks(uint32_t crc, const uint8_t*, uint32_t) { return crc; }

#endif
