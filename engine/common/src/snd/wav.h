// WAV: uncompressed PCM WAV files, read from a file image with every RIFF chunk checked against the
// image's bounds, and written with the plain 44-byte header.
#pragma once
#include <cstdint>

#include "engine/common/src/snd/sndpcm.h"

constexpr uint32_t WAV_HEADER_SIZE = 44;  // the header WAV_Build writes

// Reads the PCM data of the WAV file image of `size` bytes into *pcm (whose data then points into
// the image). Takes format tag 1 and the extensible format with the PCM sub-format; the chunks may
// come in any order and unknown chunks are skipped. Refuses an image that is not RIFF WAVE, whose
// RIFF size or a chunk runs past the end, that lacks the fmt or data chunk or holds two of one,
// compressed or other non-PCM data, a block align that does not fit the format, and what
// SNDPCM_CheckValues refuses. 0, or -1 (logged at 16).
int16_t WAV_Parse(const void* image, uint32_t size, SNDPCM_BLOCK* pcm);

// Builds a WAV file image of the PCM data (the 44-byte header, the data and a pad byte after an odd
// length): a new block of the memory manager (free it with BL_DebugFreeMem) with its length in
// *imageLength. Null on failure (logged at 16).
void* WAV_Build(const SNDPCM_BLOCK& pcm, uint32_t* imageLength);
