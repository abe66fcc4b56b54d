// Test helpers for the sound tests: sample entries of sine tones, a scratch folder, the audio
// setting for one test, and the captured log.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/base/src/bfile.h"
#include "engine/base/src/mem.h"
#include "engine/common/src/snd/sndentry.h"
#include "tests/common/log/log_capture.h"

// A sample entry of a sine tone: 16-bit mono at `rate`, `amplitude` of full scale.
inline std::vector<uint8_t> SineEntry(double frequency, double seconds, double amplitude, uint16_t rate = 22050) {
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::vector<uint8_t> pcm(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const double wave = amplitude * 32767 * std::sin(2 * M_PI * frequency * i / rate);
    const auto value = static_cast<int16_t>(std::lround(wave));
    pcm[i * 2] = static_cast<uint8_t>(value);
    pcm[i * 2 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
  }
  SNDPCM_BLOCK block{{16, 1, rate}, static_cast<uint32_t>(pcm.size()), pcm.data()};
  uint32_t length = 0;
  void* built = SNDENTRY_Build(block, &length);
  std::vector<uint8_t> entry(static_cast<uint8_t*>(built), static_cast<uint8_t*>(built) + length);
  BL_DebugFreeMem(built);
  return entry;
}

// Sets ENGINE_AUDIO for the fixture's life, captures the log and gives a scratch folder.
class SoundTest : public ::testing::Test {
 protected:
  explicit SoundTest(const char* audio = "null") {
    static const int16_t fileLayer = InitBL();  // the base file layer, started once
    (void)fileLayer;
    setenv("ENGINE_AUDIO", audio, 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch = std::filesystem::temp_directory_path() /
              (std::string("sound_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(scratch);
  }
  ~SoundTest() override {
    unsetenv("ENGINE_AUDIO");
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }

  // 1 when a log line equals `text`.
  static bool Logged(const std::string& text) {
    for (const std::string& line : LogCapture::Lines()) {
      if (line == text) return true;
    }
    return false;
  }

  LogCapture capture;
  std::filesystem::path scratch;
};
