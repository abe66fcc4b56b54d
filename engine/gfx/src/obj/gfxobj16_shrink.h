// Shrinking a picture with its colour key: each target pixel averages the box of source pixels it
// covers, counting only pixels that are not the key 0; a box that is mostly key stays key, so the
// outline keeps its shape. For small portraits of larger pictures. 565 pixels.
#pragma once
#include <cstdint>

struct GFXOBJ16;

// Draws `source` shrunk to the whole of `target` (both made; the target at most as large as the
// source on each axis). 0, or -1 when a picture is missing, larger than its source or cannot be
// locked.
int16_t GFXOBJ16_Shrink(GFXOBJ16* source, GFXOBJ16* target);
