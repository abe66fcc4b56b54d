// The sound manager's rules over the null device: the playing limit, duplicates of a playing
// sample, looping, clean-up of finished samples, volume and pan, and its error reports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/common/src/os/timing.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/soma.h"
#include "engine/platform/plat_audio.h"
#include "engine/platform/plat_audio_record.h"
#include "tests/sound/sound_fixture.h"

namespace {

// Copies the null device's recorded audio events, in record order. The count is read once, so the
// vector holds only the events recorded up to this call.
std::vector<PLAT_AudioEvent> Events() {
  std::vector<PLAT_AudioEvent> events(PLAT_AudioRecordCount());
  for (uint32_t i = 0; i < events.size(); ++i) PLAT_AudioRecordGet(i, &events[i]);
  return events;
}

// Runs on the null device that SoundTest selects by default. Each test calls Start, or calls Init
// itself, before it plays anything.
class SomaTest : public SoundTest {
 protected:
  // A manager on the null device with room for `maximum` samples, and `count` samples of a tone
  // lasting `seconds`.
  void Start(uint32_t maximum, int count, double seconds = 0.5) {
    // The third argument is the clean-up interval. With 0, an Update after a sample ends removes
    // it at once, and the tests below depend on that.
    ASSERT_EQ(manager.Init(nullptr, maximum, 0), 0);
    entry = SineEntry(440, seconds, 0.5);
    for (int i = 0; i < count; ++i) {
      // Every sample is built from the same entry bytes and is owned by a unique_ptr, so clearing
      // `samples` deletes them.
      samples.emplace_back(new SFX(entry.data(), entry.size(), 0, 0, &manager));
      // A failed ASSERT here returns only from Start, not from the test, so the test body still
      // runs.
      ASSERT_EQ(samples.back()->valid, 1u);
    }
  }
  // StopAll runs first, so duplicates are deleted and the list is emptied while the samples still
  // exist. Then the samples are deleted, and only then is the manager released.
  ~SomaTest() override {
    manager.StopAll();
    samples.clear();
    manager.Release();
  }

  SOMA manager;
  // Kept for the fixture's life, at least as long as the samples built from these bytes.
  std::vector<uint8_t> entry;
  std::vector<std::unique_ptr<SFX>> samples;
};

TEST_F(SomaTest, APlayBeyondTheLimitIsIgnored) {
  // Builds 65 samples for a limit of 64. The 65th must be refused: playingCount stays 64, its
  // playing flag stays 0, and no 65th device event is recorded.
  Start(64, 65);
  for (int i = 0; i < 64; ++i) manager.Play(samples[i].get(), SFX_LOOP);
  EXPECT_EQ(manager.playingCount, 64u);
  manager.Play(samples[64].get(), SFX_LOOP);
  EXPECT_EQ(manager.playingCount, 64u);
  EXPECT_EQ(samples[64]->playing, 0u);
  EXPECT_EQ(Events().size(), 64u);
  // A duplicate of a playing sample does not start either, and is not kept.
  manager.Play(samples[0].get(), 0);
  EXPECT_EQ(manager.playingCount, 64u);
  // The list length agrees with playingCount, so no node was added for the refused duplicate.
  EXPECT_EQ(manager.playing.count, 64u);
}

TEST_F(SomaTest, APlayingSampleStartedAgainPlaysADuplicateThatUpdateDeletesWhenItEnds) {
  Start(64, 1, 0.02);
  SFX* sample = samples[0].get();
  manager.Play(sample, 0);
  // A second Play of a playing sample plays a copy instead.
  manager.Play(sample, 0);
  EXPECT_EQ(manager.playingCount, 2u);
  ASSERT_EQ(manager.playing.count, 2u);
  // The copy is appended at the list's end. Its only flag is SFX_DELETE_ON_STOP, which is what
  // lets Update delete it.
  auto* copy = static_cast<SFX*>(manager.playing.last);
  EXPECT_NE(copy, sample);
  EXPECT_EQ(copy->playFlags, uint32_t{SFX_DELETE_ON_STOP});
  std::vector<PLAT_AudioEvent> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, uint32_t{PLAT_AUDIO_EVENT_START});
  EXPECT_EQ(events[1].kind, uint32_t{PLAT_AUDIO_EVENT_START});
  EXPECT_EQ(events[0].sound, events[1].sound) << "the duplicate plays the same sound";

  // 80 ms is well past the 20 ms tone.
  TIMING_Sleep(80);  // both have ended
  // Memory stats taken around Update: a larger free count afterwards shows that Update freed the
  // duplicate.
  BL_MEMSTATS before{};
  BL_GetMemStats(&before);
  manager.Update();
  BL_MEMSTATS after{};
  BL_GetMemStats(&after);
  EXPECT_EQ(manager.playingCount, 0u);
  EXPECT_EQ(manager.playing.count, 0u);
  EXPECT_EQ(sample->playing, 0u);
  EXPECT_GT(after.freeCount, before.freeCount) << "the duplicate was deleted";
}

TEST_F(SomaTest, ALoopingSampleOutlivesUpdatesUntilItIsStopped) {
  // A 10 ms tone with a 50 ms sleep, so the one-shot has ended by the Update while the loop never
  // ends.
  Start(64, 2, 0.01);
  manager.Play(samples[0].get(), SFX_LOOP);
  manager.Play(samples[1].get(), 0);
  TIMING_Sleep(50);
  manager.Update();
  EXPECT_EQ(manager.playingCount, 1u) << "the one-shot sample was cleaned up";
  EXPECT_EQ(samples[0]->playing, 1u);
  EXPECT_EQ(samples[1]->playing, 0u);
  manager.Stop(samples[0].get());
  EXPECT_EQ(manager.playingCount, 0u);
  EXPECT_EQ(samples[0]->playing, 0u);
  std::vector<PLAT_AudioEvent> events = Events();
  // Three events: the loop's start, the one-shot's start (not checked here) and the loop's stop.
  // The stop's frame lies after the loop's start because time passed.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, uint32_t{PLAT_AUDIO_EVENT_LOOP});
  EXPECT_EQ(events[2].kind, uint32_t{PLAT_AUDIO_EVENT_STOP});
  EXPECT_GT(events[2].frame, events[0].frame);
}

TEST_F(SomaTest, StopAllEndsLoopsAndDeletesDuplicates) {
  Start(64, 2);
  manager.Play(samples[0].get(), SFX_LOOP);
  // Playing a looping sample again makes a looping duplicate, so three are playing.
  manager.Play(samples[0].get(), SFX_LOOP);
  manager.Play(samples[1].get(), 0);
  ASSERT_EQ(manager.playingCount, 3u);
  manager.StopAll();
  EXPECT_EQ(manager.playingCount, 0u);
  EXPECT_EQ(manager.playing.count, 0u);
  EXPECT_EQ(samples[0]->playing, 0u);
  // Starts at 1 so that a call which leaves it untouched fails the check. The test expects 0 once
  // the original's buffer is stopped.
  uint32_t status = 1;
  ASSERT_EQ(PLAT_AudioBufferStatus(samples[0]->buffer, &status), uint32_t{PLAT_AUDIO_OK});
  EXPECT_EQ(status, 0u);
}

TEST_F(SomaTest, AnIntervalDelaysTheCleanUp) {
  // Interval 60000 instead of 0.
  ASSERT_EQ(manager.Init(nullptr, 8, 60000), 0);
  entry = SineEntry(440, 0.01, 0.5);
  samples.emplace_back(new SFX(entry.data(), entry.size(), 0, 0, &manager));
  manager.Update();  // the first update runs and starts the interval
  manager.Play(samples[0].get(), 0);
  // 40 ms outlasts the 10 ms tone, so only the interval keeps the sample listed.
  TIMING_Sleep(40);
  manager.Update();
  EXPECT_EQ(manager.playingCount, 1u) << "the interval has not passed";
}

TEST_F(SomaTest, DeletingAPlayingSampleTakesItOffTheList) {
  Start(64, 1);
  manager.Play(samples[0].get(), SFX_LOOP);
  // Deleting the playing SFX must take it off the manager's list. Otherwise the list, and the
  // fixture's StopAll, would still reach the deleted object.
  samples.clear();
  EXPECT_EQ(manager.playingCount, 0u);
  EXPECT_EQ(manager.playing.count, 0u);
}

TEST_F(SomaTest, PositionalSetsVolumeByDistanceAndPanByDirection) {
  // The listener is at (0, 0). At heading 0, negative y is ahead and positive x is to the right.
  // Example: with heading 90, a source at (0, -100) falls on the left, so pan is -4000.
  struct Case {
    int32_t sourceX, sourceY;
    int16_t heading;
    int32_t range;
    int32_t volume, pan;  // expected after a start with volume -300 and pan 1234
  };
  const Case cases[] = {
      {0, -100, 0, 0, -300, 1234},       // straight ahead: pan kept, no range: volume kept
      {0, 100, 0, 0, -300, 1234},        // behind
      {100, 0, 0, 0, -300, 4000},        // to the right
      {-100, 0, 0, 0, -300, -4000},      // to the left
      {100, -100, 0, 0, -300, 2000},     // 45 degrees right
      {-100, 100, 0, 0, -300, -2000},    // 225 degrees
      {0, -100, 90, 0, -300, -4000},     // heading right, source up: on the left
      {0, -50, 0, 100, -500, 1234},      // half the range: 5 dB down
      {0, -2000, 0, 100, -300, 1234},    // beyond -100 dB: volume kept
  };
  Start(64, 1);
  SFX* sample = samples[0].get();
  for (const Case& c : cases) {
    // Volume and pan are reset for every case, so a case that keeps them sees -300 and 1234 rather
    // than the previous case's result.
    manager.SetVolume(sample, -300);
    ASSERT_EQ(PLAT_AudioBufferSetPan(sample->buffer, 1234), uint32_t{PLAT_AUDIO_OK});
    manager.Positional(sample, 0, 0, c.sourceX, c.sourceY, c.heading, c.range);
    manager.Play(sample, 0);
    PLAT_AudioEvent event{};
    // The last record is the start made by this Play. It carries the volume and pan that
    // Positional set.
    ASSERT_EQ(PLAT_AudioRecordGet(PLAT_AudioRecordCount() - 1, &event), 0);
    EXPECT_EQ(event.volume, c.volume) << c.sourceX << "," << c.sourceY << " heading " << c.heading;
    EXPECT_EQ(event.pan, c.pan) << c.sourceX << "," << c.sourceY << " heading " << c.heading;
    // Stopped, so the next Play starts the sample itself instead of a duplicate.
    manager.Stop(sample);
  }
}

TEST_F(SomaTest, ErrorsAreReportedWithTheirTexts) {
  struct Case {
    uint32_t code;
    const char* line;
  };
  // Known codes log their name and text. An unknown code logs its number in decimal.
  const Case cases[] = {
      {0x88780078, "SOMA: \"DirectSound error: \"DSERR_NODRIVER - no sound driver available.\".\""},
      {0x8007000E, "SOMA: \"DirectSound error: \"DSERR_OUTOFMEMORY - no comment.\".\""},
      {0x887800AA, "SOMA: \"DirectSound error: \"DSERR_UNINITIALIZED - object is not initialized.\".\""},
      {12345, "SOMA: \"DirectSound error: unknown (errnum == 12345).\""},
  };
  for (const Case& c : cases) {
    // Called before any Init: reporting needs no device.
    manager.ReportError(c.code);
    EXPECT_TRUE(Logged(c.line)) << c.line;
  }
  // A volume the device refuses is logged with the value and the error's text.
  Start(64, 1);
  // The device refuses this volume, which produces two log lines: the value, then the error's
  // text.
  manager.SetVolume(samples[0].get(), 5);
  EXPECT_TRUE(Logged("SOMA: \"Couldn't set volume for sfx to 5.\""));
  EXPECT_TRUE(Logged("SOMA: \"DirectSound error: \"DSERR_INVALIDPARAM - invalid parameter.\".\""));
}

TEST_F(SomaTest, InitLogsItsStepsAndAMaximumOfZeroDisablesSound) {
  // A maximum of 0 fails with -1 and leaves no device. "Initializing..." is logged, but the
  // closing line is not.
  ASSERT_EQ(manager.Init(nullptr, 0, 0), -1);
  EXPECT_EQ(manager.initialised, 0u);
  EXPECT_EQ(manager.Device(), nullptr);
  EXPECT_TRUE(Logged("SOMA: \"Initializing...\""));
  EXPECT_FALSE(Logged("SOMA: \"...initialized.\""));
  // The same manager can be initialised after a failed Init.
  ASSERT_EQ(manager.Init(nullptr, 4, 0), 0);
  EXPECT_TRUE(Logged("SOMA: \"...initialized.\""));
  // The device name comes from ENGINE_AUDIO, which the fixture set to "null".
  EXPECT_STREQ(PLAT_AudioDeviceName(manager.Device()), "null");
}

class SomaWithoutDeviceTest : public SoundTest {
 protected:
  // ENGINE_AUDIO names a file in a folder that does not exist, so the device cannot open.
  SomaWithoutDeviceTest() : SoundTest("/no/such/folder/mix.wav") {}
};

TEST_F(SomaWithoutDeviceTest, ADeviceThatCannotOpenIsReportedAndLeavesSamplesInvalid) {
  SOMA manager;
  EXPECT_EQ(manager.Init(nullptr, 64, 0), -1);
  EXPECT_TRUE(Logged("SOMA: \"DirectSound error: \"DSERR_NODRIVER - no sound driver available.\".\""));
  std::vector<uint8_t> entry = SineEntry(440, 0.1, 0.5);
  // A sample built on a manager whose Init failed is invalid, and playing it changes nothing.
  SFX sample(entry.data(), entry.size(), 0, 0, &manager);
  EXPECT_EQ(sample.valid, 0u);
  manager.Play(&sample, 0);
  EXPECT_EQ(manager.playingCount, 0u);
}

}  // namespace
