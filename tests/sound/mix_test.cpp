// The null device's mixed output of a short scripted run through the sound control: the WAV file
// holds each recorded sound from the frame the record names, at the level its volume gives, in the
// channels its pan gives, and silence where nothing plays.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/common/src/os/timing.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/soma.h"
#include "engine/common/src/snd/wav.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/frame/src/korsnd.h"
#include "engine/platform/plat_audio.h"
#include "engine/platform/plat_audio_record.h"
#include "tests/sound/sound_fixture.h"

namespace {

constexpr double kRate = PLAT_AUDIO_MIX_RATE;
constexpr double kAmplitude = 0.5;  // of the test tones
constexpr uint32_t kWindow = 441;   // 10 ms of the mix

// The mixed output: frames of left and right as -1..1.
struct Mix {
  std::vector<float> left, right;

  // Root mean square of one channel over [start, start + count).
  double Rms(const std::vector<float>& channel, uint32_t start, uint32_t count) const {
    double sum = 0;
    for (uint32_t i = start; i < start + count && i < channel.size(); ++i) sum += channel[i] * channel[i];
    return std::sqrt(sum / count);
  }
  // Amplitude of the `frequency` component of one channel over [start, start + count) (Goertzel).
  double Tone(const std::vector<float>& channel, uint32_t start, uint32_t count, double frequency) const {
    const double w = 2 * M_PI * frequency / kRate;
    double s1 = 0, s2 = 0;
    for (uint32_t i = start; i < start + count && i < channel.size(); ++i) {
      const double s = channel[i] + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    return 2 * std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / count;
  }
};

Mix ReadMix(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SNDPCM_BLOCK pcm{};
  Mix mix;
  EXPECT_EQ(WAV_Parse(image.data(), static_cast<uint32_t>(image.size()), &pcm), 0);
  EXPECT_EQ(pcm.format.channels, 2);
  EXPECT_EQ(pcm.format.bitsPerSample, 16);
  EXPECT_EQ(pcm.format.samplesPerSecond, PLAT_AUDIO_MIX_RATE);
  for (uint32_t i = 0; i + 3 < pcm.length; i += 4) {
    mix.left.push_back(static_cast<int16_t>(pcm.data[i] | pcm.data[i + 1] << 8) / 32768.0f);
    mix.right.push_back(static_cast<int16_t>(pcm.data[i + 2] | pcm.data[i + 3] << 8) / 32768.0f);
  }
  return mix;
}

double Decibels(double ratio) { return 20 * std::log10(ratio); }

class MixTest : public SoundTest {
 protected:
  MixTest() : SoundTest(MixPath().c_str()) {}
  static const std::string& MixPath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("sound_mix_" + std::to_string(std::random_device{}()) + ".wav")).string();
    return path;
  }
  ~MixTest() override { std::filesystem::remove(MixPath()); }

  std::vector<PLAT_AudioEvent> Events() const {
    std::vector<PLAT_AudioEvent> events(PLAT_AudioRecordCount());
    for (uint32_t i = 0; i < events.size(); ++i) PLAT_AudioRecordGet(i, &events[i]);
    return events;
  }
};

// Effect 0: a 440 Hz tone of 150 ms at -1000; effect 1: a 50 ms 1000 Hz tone looped at full volume.
constexpr KORSND_FXENTRY kEntries[] = {{0, -1000, 0, 0, 0}, {0, 0, 0, 1, 0}};

TEST_F(MixTest, TheMixHoldsEachSoundAtItsRecordedFrameAndLevel) {
  const std::string library = (scratch / "fx.bcf").string();
  ASSERT_EQ(FCF_SaveBCFBlocks(library.c_str(), {SineEntry(440, 0.15, kAmplitude), SineEntry(1000, 0.05, kAmplitude)}),
            0);
  auto* control = new KORSND(nullptr);
  ASSERT_NE(control->manager, nullptr);
  ASSERT_EQ(control->LoadLibrary(library.c_str(), KORSND_FXTABLE{kEntries, 2}), 0);

  // The script: a one-shot, later a loop over it, the loop stopped, then the one-shot panned left.
  TIMING_Sleep(100);
  control->PlayEffect(0);
  TIMING_Sleep(250);
  control->LoopEffect(1);
  TIMING_Sleep(300);
  control->StopEffect(1);
  TIMING_Sleep(100);
  control->manager->Positional(control->Sample(0), 0, 0, -10, 0, 0, 0);
  control->PlayEffect(0);
  TIMING_Sleep(250);
  control->Shutdown();
  delete control;

  std::vector<PLAT_AudioEvent> events = Events();
  ASSERT_EQ(events.size(), 4u);
  const uint32_t oneShot = events[0].frame, loop = events[1].frame, stop = events[2].frame, panned = events[3].frame;
  EXPECT_EQ(events[0].kind, uint32_t{PLAT_AUDIO_EVENT_START});
  EXPECT_EQ(events[1].kind, uint32_t{PLAT_AUDIO_EVENT_LOOP});
  EXPECT_EQ(events[2].kind, uint32_t{PLAT_AUDIO_EVENT_STOP});
  EXPECT_EQ(events[3].pan, -4000);
  // The script's waits separate the events at least by their length.
  EXPECT_GE(oneShot, 0.1 * kRate);
  EXPECT_GE(loop - oneShot, 0.25 * kRate);
  EXPECT_GE(stop - loop, 0.3 * kRate);
  EXPECT_GE(panned - stop, 0.1 * kRate);

  Mix mix = ReadMix(MixPath());
  ASSERT_GE(mix.left.size(), panned + 0.25 * kRate) << "the mix runs to the close";

  const double sineRms = kAmplitude / std::sqrt(2.0);
  const double quieter = std::pow(10.0, -1000 / 2000.0);
  // Silence before the first sound, then the 440 Hz tone 10 dB down from its first frame on.
  EXPECT_LT(mix.Rms(mix.left, oneShot - kWindow, kWindow), 1e-4);
  EXPECT_LT(mix.Rms(mix.left, 0, oneShot), 1e-4);
  EXPECT_NEAR(Decibels(mix.Rms(mix.left, oneShot, 4 * kWindow) / sineRms), -10.0, 0.3);
  EXPECT_NEAR(Decibels(mix.Rms(mix.right, oneShot, 4 * kWindow) / sineRms), -10.0, 0.3);
  EXPECT_NEAR(mix.Tone(mix.left, oneShot, 4 * kWindow, 440), kAmplitude * quieter, 0.01);
  // It ends after its 150 ms: silence until the loop.
  const auto oneShotEnd = oneShot + static_cast<uint32_t>(0.16 * kRate);
  EXPECT_LT(mix.Rms(mix.left, oneShotEnd, loop - oneShotEnd), 1e-4);
  // The loop at full volume from its frame until the stop, across its 50 ms repeats, then silence.
  for (uint32_t at = loop; at + kWindow * 4 <= stop; at += kWindow * 4) {
    EXPECT_NEAR(Decibels(mix.Rms(mix.left, at, kWindow * 4) / sineRms), 0.0, 0.3) << at - loop;
    EXPECT_NEAR(mix.Tone(mix.left, at, kWindow * 4, 1000), kAmplitude, 0.02) << at - loop;
  }
  EXPECT_LT(mix.Rms(mix.left, stop, panned - stop), 1e-4);
  // The panned one-shot: the left channel 10 dB down, the right a further 40 dB down.
  EXPECT_NEAR(Decibels(mix.Rms(mix.left, panned, 4 * kWindow) / sineRms), -10.0, 0.3);
  EXPECT_NEAR(Decibels(mix.Rms(mix.right, panned, 4 * kWindow) / sineRms), -50.0, 1.0);
}

TEST_F(MixTest, APlayingEffectStartedAgainSoundsTwiceOverlapping) {
  const std::string library = (scratch / "fx.bcf").string();
  ASSERT_EQ(FCF_SaveBCFBlocks(library.c_str(), {SineEntry(440, 0.4, kAmplitude)}), 0);
  auto* control = new KORSND(nullptr);
  ASSERT_EQ(control->LoadLibrary(library.c_str(), KORSND_FXTABLE{kEntries, 1}), 0);
  control->PlayEffect(0);
  TIMING_Sleep(100);
  control->PlayEffect(0);
  TIMING_Sleep(500);
  control->Update();
  EXPECT_EQ(control->manager->playingCount, 0u) << "both copies ended and were cleaned up";
  control->Shutdown();
  delete control;

  std::vector<PLAT_AudioEvent> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].sound, events[1].sound);
  const uint32_t first = events[0].frame, second = events[1].frame;
  ASSERT_GE(second - first, 0.1 * kRate);
  ASSERT_LT(second - first, 0.4 * kRate) << "the machine slept too long for the copies to overlap";
  Mix mix = ReadMix(MixPath());
  const uint32_t length = static_cast<uint32_t>(0.4 * kRate);
  // Alone, both together (two 440 Hz tones of different phase: the sum's level lies between), the
  // second alone after the first ended.
  const double alone = mix.Rms(mix.left, first, second - first);
  EXPECT_NEAR(Decibels(alone / (kAmplitude / std::sqrt(2.0))), -10.0, 0.3);
  EXPECT_GT(mix.Rms(mix.left, first + length, kWindow), 0.5 * alone) << "the copy still sounds";
  EXPECT_LT(mix.Rms(mix.left, second + length + 10, kWindow), 1e-4) << "and ends after its length";
}

}  // namespace
