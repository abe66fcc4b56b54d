// SNDPCM: the PCM format that sample entries carry (the bits, channels and rate DirectSound-style
// buffers take) and the check that a block of PCM data suits it.
#pragma once
#include <cstdint>

constexpr uint32_t SNDPCM_MAX_RATE = 65535;  // the sample header stores the rate in 16 bits

// Format of uncompressed PCM data.
struct SNDPCM_FORMAT {
  uint8_t bitsPerSample;      // 8 (unsigned samples) or 16 (signed little-endian samples)
  uint8_t channels;           // 1 mono, 2 stereo (frames of left then right)
  uint16_t samplesPerSecond;  // frames per second, 1 to 65535
};

// PCM data with its format; `data` points into memory owned by someone else.
struct SNDPCM_BLOCK {
  SNDPCM_FORMAT format;
  uint32_t length;  // bytes of PCM data
  const uint8_t* data;
};

// Bytes of one frame (one sample of every channel): channels x bits / 8.
uint32_t SNDPCM_FrameBytes(const SNDPCM_FORMAT& format);

// Checks that PCM data of `length` bytes in the format given by the three values can be a sample:
// 8 or 16 bits, 1 or 2 channels, a rate of 1 to 65535 Hz, and a whole number of frames above 0.
// Takes the values wide so that a file's larger fields are checked before they are narrowed. 0, or
// -1 with the reason logged at 16 in a message that starts with `caller`.
int16_t SNDPCM_CheckValues(uint32_t bitsPerSample, uint32_t channels, uint32_t samplesPerSecond, uint32_t length,
                           const char* caller);

// SNDPCM_CheckValues for a format.
int16_t SNDPCM_Check(const SNDPCM_FORMAT& format, uint32_t length, const char* caller);
