// PCM format checks.
#include "engine/common/src/snd/sndpcm.h"

#include <cstdio>

#include "engine/common/src/base/log.h"

uint32_t SNDPCM_FrameBytes(const SNDPCM_FORMAT& format) {
  // Widening channels first keeps the product in 32 bits. Stereo 16-bit gives 2 * 16 / 8 = 4
  // bytes.
  return uint32_t{format.channels} * format.bitsPerSample / 8;
}

// The checks run in order, and only the first one that fails is reported.
int16_t SNDPCM_CheckValues(uint32_t bitsPerSample, uint32_t channels, uint32_t samplesPerSecond, uint32_t length,
                           const char* caller) {
  char text[160];
  // Converts each value for the %lu conversions, whose argument must be unsigned long.
  const auto number = [](uint32_t value) { return static_cast<unsigned long>(value); };
  if (bitsPerSample != 8 && bitsPerSample != 16) {
    std::snprintf(text, sizeof text, "%s: %lu bits per sample; only 8 and 16 are supported.", caller,
                  number(bitsPerSample));
  } else if (channels != 1 && channels != 2) {
    std::snprintf(text, sizeof text, "%s: %lu channels; only 1 (mono) and 2 (stereo) are supported.", caller,
                  number(channels));
  } else if (samplesPerSecond == 0 || samplesPerSecond > SNDPCM_MAX_RATE) {
    std::snprintf(text, sizeof text, "%s: Sample rate of %lu Hz; the sample header holds 1 to %lu Hz.", caller,
                  number(samplesPerSecond), number(SNDPCM_MAX_RATE));
  } else if (length == 0) {
    std::snprintf(text, sizeof text, "%s: No PCM data.", caller);
  } else if (length % (channels * bitsPerSample / 8) != 0) {
    std::snprintf(text, sizeof text, "%s: PCM data of %lu bytes is not a whole number of %lu-byte frames.", caller,
                  number(length), number(channels * bitsPerSample / 8));
  } else {
    return 0;
  }
  // Reached only after one of the branches above wrote a message into text.
  LOG_Write(nullptr, LOG_ERROR, text);
  return -1;
}

int16_t SNDPCM_Check(const SNDPCM_FORMAT& format, uint32_t length, const char* caller) {
  return SNDPCM_CheckValues(format.bitsPerSample, format.channels, format.samplesPerSecond, length, caller);
}
