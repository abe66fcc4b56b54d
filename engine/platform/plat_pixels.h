// Block loops over 16-bit pixels that keyed copies and glyph drawing spend their time in. Each
// loop exists in a portable form and, where the processor offers masked vector stores of 16-bit
// lanes (x86-64 with AVX-512 BW), in a form that writes only the chosen pixels 32 at a
// time without reading the target. PLAT_Pixels picks the best set once for the running processor.
// Blocks are `width` x `height` pixels; pitches are in bytes; source and target must not overlap.
#pragma once
#include <cstdint>

// One set of block loops.
struct PLAT_PixelRoutines {
  // Copies the block, skipping source pixels equal to `key`.
  void (*copyKeyed)(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch, int32_t width,
                    int32_t height, uint16_t key);
  // Writes `ink` where the source pixel is not 0 and leaves the target alone elsewhere.
  void (*stamp)(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch, int32_t width,
                int32_t height, uint16_t ink);
  // Writes `ink` where the source pixel is not 0 and `paper` elsewhere.
  void (*stampOn)(uint16_t* to, int32_t toPitch, const uint16_t* from, int32_t fromPitch, int32_t width,
                  int32_t height, uint16_t ink, uint16_t paper);
};

// The loops for the running processor (chosen on the first call).
const PLAT_PixelRoutines& PLAT_Pixels();
// The portable loops.
const PLAT_PixelRoutines& PLAT_PixelsPortable();
// The masked-vector loops, or null when the running processor lacks them.
const PLAT_PixelRoutines* PLAT_PixelsVector();
