// Block loops over 16-bit pixels behind plat_pixels.h: portable loops and masked-vector loops.
#include "engine/platform/plat_pixels.h"

#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Defined only on x86-64 builds with GCC or Clang; without it the 512-bit routines and kVector are
// not compiled, PLAT_PixelsVector returns null and PLAT_Pixels serves kPortable.
#define PLAT_PIXELS_X86_VECTOR 1
#endif

namespace {

// Steps a row pointer down by a pitch counted in bytes, not pixels, keeping the const of the pixel
// type; rows may be padded past width * 2 bytes, so stepping by pixels would land in the wrong
// place.
template <typename Pixel>
Pixel* RowBelow(Pixel* row, int32_t pitch) {
  using Byte = std::conditional_t<std::is_const_v<Pixel>, const uint8_t, uint8_t>;
  return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(row) + pitch);
}

// Selects rather than branches throughout, so that the compiler can handle several pixels at once
// and glyph edges do not make a branch mispredict.
void CopyKeyedPortable(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch, int32_t width,
                       int32_t height, uint16_t key) {
  // Both pointers advance by their own pitch, so source and target may have different row lengths;
  // a width or height of zero or less runs no iterations.
  for (int32_t y = 0; y < height; ++y, to = RowBelow(to, toPitch), from = RowBelow(from, fromPitch)) {
    for (int32_t x = 0; x < width; ++x) {
      const uint16_t pixel = from[x];
      // A source pixel equal to the key leaves the target pixel as it was; with key 0xF81F, a
      // source row {0xF81F, 0x1234} changes only the second target pixel.
      to[x] = pixel == key ? to[x] : pixel;
    }
  }
}

void StampPortable(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch, int32_t width,
                   int32_t height, uint16_t ink) {
  for (int32_t y = 0; y < height; ++y, to = RowBelow(to, toPitch), from = RowBelow(from, fromPitch)) {
    // The source serves only as a mask: any nonzero pixel writes ink and its own colour is
    // dropped, while a zero pixel leaves the target unchanged.
    for (int32_t x = 0; x < width; ++x) to[x] = from[x] != 0 ? ink : to[x];
  }
}

void StampOnPortable(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch, int32_t width,
                     int32_t height, uint16_t ink, uint16_t paper) {
  for (int32_t y = 0; y < height; ++y, to = RowBelow(to, toPitch), from = RowBelow(from, fromPitch)) {
    // Unlike StampPortable, every target pixel in the rectangle is written: ink where the source
    // is nonzero and paper where it is zero.
    for (int32_t x = 0; x < width; ++x) to[x] = from[x] != 0 ? ink : paper;
  }
}

// The three routines follow the member order of PLAT_PixelRoutines, and kVector lists its routines
// in the same order.
constexpr PLAT_PixelRoutines kPortable = {CopyKeyedPortable, StampPortable, StampOnPortable};

#ifdef PLAT_PIXELS_X86_VECTOR

// 32 pixels (512 bits) a step: the masked stores write only the chosen lanes, so the target is never
// read, and a row's last partial step loads and stores only the pixels of the row.
constexpr int32_t kLanes = 32;

// Lanes of a row's last partial step (none when the width is a multiple of kLanes).
inline __mmask32 TailLanes(int32_t width) { return static_cast<__mmask32>((1u << (width % kLanes)) - 1); }

// The target attribute lets only these functions use AVX-512BW instructions, so they may run only
// after PLAT_PixelsVector's processor check has passed.
#define PLAT_PIXELS_VECTOR_TARGET [[gnu::target("avx512bw")]]

PLAT_PIXELS_VECTOR_TARGET void CopyKeyedVector(uint16_t* to, int32_t toPitch, const uint16_t* from,
                                               int32_t fromPitch, int32_t width, int32_t height, uint16_t key) {
  // The key is broadcast into all 32 lanes; the cast to int16_t only reinterprets the bits for the
  // intrinsic.
  const __m512i keys = _mm512_set1_epi16(static_cast<int16_t>(key));
  const __mmask32 tail = TailLanes(width);
  // Pixels covered by full steps; for a width of 70, whole is 64 (two steps), and TailLanes gives
  // mask 0x3F for pixels 64..69.
  const int32_t whole = width - width % kLanes;
  for (int32_t y = 0; y < height; ++y, to = RowBelow(to, toPitch), from = RowBelow(from, fromPitch)) {
    for (int32_t x = 0; x < whole; x += kLanes) {
      const __m512i pixels = _mm512_loadu_si512(reinterpret_cast<const __m512i*>(from + x));
      // Only lanes whose pixel differs from the key are stored, so keyed lanes of the target are
      // left as they were.
      _mm512_mask_storeu_epi16(to + x, _mm512_cmpneq_epi16_mask(pixels, keys), pixels);
    }
    if (tail) {
      // The zero-masked load reads only the tail lanes, so nothing past the row's end is read, and
      // the other lanes come out zero.
      const __m512i pixels = _mm512_maskz_loadu_epi16(tail, from + whole);
      // The comparison is also masked by the tail, because a zeroed lane would differ from a
      // nonzero key and be stored past the end of the row.
      _mm512_mask_storeu_epi16(to + whole, _mm512_mask_cmpneq_epi16_mask(tail, pixels, keys), pixels);
    }
  }
}

PLAT_PIXELS_VECTOR_TARGET void StampVector(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch,
                                           int32_t width, int32_t height, uint16_t ink) {
  const __m512i inks = _mm512_set1_epi16(static_cast<int16_t>(ink));
  const __mmask32 tail = TailLanes(width);
  const int32_t whole = width - width % kLanes;
  for (int32_t y = 0; y < height; ++y, to = RowBelow(to, toPitch), from = RowBelow(from, fromPitch)) {
    for (int32_t x = 0; x < whole; x += kLanes) {
      const __m512i pixels = _mm512_loadu_si512(reinterpret_cast<const __m512i*>(from + x));
      // Testing a value against itself sets a lane's bit exactly when the pixel is nonzero, which
      // matches the from[x] != 0 test of StampPortable.
      _mm512_mask_storeu_epi16(to + x, _mm512_test_epi16_mask(pixels, pixels), inks);
    }
    if (tail) {
      const __m512i pixels = _mm512_maskz_loadu_epi16(tail, from + whole);
      // Lanes beyond the tail were loaded as zero, so their bits stay clear and this store cannot
      // write past the row without a separate tail mask.
      _mm512_mask_storeu_epi16(to + whole, _mm512_test_epi16_mask(pixels, pixels), inks);
    }
  }
}

PLAT_PIXELS_VECTOR_TARGET void StampOnVector(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch,
                                             int32_t width, int32_t height, uint16_t ink, uint16_t paper) {
  const __m512i inks = _mm512_set1_epi16(static_cast<int16_t>(ink));
  const __m512i papers = _mm512_set1_epi16(static_cast<int16_t>(paper));
  const __mmask32 tail = TailLanes(width);
  const int32_t whole = width - width % kLanes;
  for (int32_t y = 0; y < height; ++y, to = RowBelow(to, toPitch), from = RowBelow(from, fromPitch)) {
    for (int32_t x = 0; x < whole; x += kLanes) {
      const __m512i pixels = _mm512_loadu_si512(reinterpret_cast<const __m512i*>(from + x));
      // The blend takes ink where the source pixel is nonzero and paper elsewhere.
      const __m512i painted = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(pixels, pixels), papers, inks);
      // A full step writes all 32 lanes without a mask, since every pixel in this span receives
      // either ink or paper.
      _mm512_storeu_si512(reinterpret_cast<__m512i*>(to + x), painted);
    }
    if (tail) {
      const __m512i pixels = _mm512_maskz_loadu_epi16(tail, from + whole);
      const __m512i painted = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(pixels, pixels), papers, inks);
      // Unlike the full steps, the tail store has to be masked, because painted holds paper in the
      // lanes beyond the row.
      _mm512_mask_storeu_epi16(to + whole, tail, painted);
    }
  }
}

constexpr PLAT_PixelRoutines kVector = {CopyKeyedVector, StampVector, StampOnVector};

#endif

}  // namespace

// Returns the portable table whatever the processor supports.
const PLAT_PixelRoutines& PLAT_PixelsPortable() { return kPortable; }

// Null when the build has no vector routines or the processor lacks AVX-512BW.
const PLAT_PixelRoutines* PLAT_PixelsVector() {
#ifdef PLAT_PIXELS_X86_VECTOR
  if (__builtin_cpu_supports("avx512bw")) return &kVector;
#endif
  return nullptr;
}

const PLAT_PixelRoutines& PLAT_Pixels() {
  // A function-local static, so the processor check runs once, on the first call, and every later
  // call reuses that choice.
  static const PLAT_PixelRoutines* const vector = PLAT_PixelsVector();
  return vector ? *vector : kPortable;
}
