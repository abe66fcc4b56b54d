// The sound control over the null device: effects by number through the effect table, switching
// off, and the global control object's sound init and release with their log lines.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/soma.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/frame/src/framepass.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/prgframe.h"
#include "engine/frame/src/korsnd.h"
#include "engine/platform/plat_audio.h"
#include "engine/platform/plat_audio_record.h"
#include "tests/sound/sound_fixture.h"

namespace {

// Effect 0 plays sample 1 at -1000, effect 1 sample 0 at full volume, effect 2 a sample the
// library does not have.
constexpr KORSND_FXENTRY kEntries[] = {{0, -1000, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, -200, 0, 9, 0}};
constexpr KORSND_FXTABLE kTable = {kEntries, 3};

// Reads the newest entry of the audio record, at index count minus one, so each call must follow
// an action that recorded an event.
PLAT_AudioEvent LastEvent() {
  PLAT_AudioEvent event{};
  PLAT_AudioRecordGet(PLAT_AudioRecordCount() - 1, &event);
  return event;
}

// SetUp writes a two-sample library to the scratch folder and loads it with kTable: sample 0 is
// 0.3 s of 440 Hz and sample 1 is 0.3 s of 880 Hz, both at amplitude 0.5.
class KorsndTest : public SoundTest {
 protected:
  void SetUp() override {
    path = (scratch / "fx.bcf").string();
    ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), {SineEntry(440, 0.3, 0.5), SineEntry(880, 0.3, 0.5)}), 0);
    ASSERT_EQ(control.constructed, 1);
    ASSERT_NE(control.manager, nullptr);
    ASSERT_EQ(control.LoadLibrary(path.c_str(), kTable), 0);
  }
  // Maps a library sample index to the platform sound of its buffer, so a recorded event can be
  // matched to the sample it played.
  uint32_t SoundOf(int32_t sample) const { return PLAT_AudioBufferSound(control.Sample(sample)->buffer); }

  KORSND control{nullptr};
  std::string path;
};

TEST_F(KorsndTest, EffectsPlayTheirTablesSampleAtTheTablesVolume) {
  control.PlayEffect(0);
  PLAT_AudioEvent event = LastEvent();
  EXPECT_EQ(event.kind, uint32_t{PLAT_AUDIO_EVENT_START});
  EXPECT_EQ(event.sound, SoundOf(1));
  EXPECT_EQ(event.volume, -1000);
  control.LoopEffect(1);
  event = LastEvent();
  EXPECT_EQ(event.kind, uint32_t{PLAT_AUDIO_EVENT_LOOP});
  EXPECT_EQ(event.sound, SoundOf(0));
  EXPECT_EQ(event.volume, 0);
  control.StopEffect(1);
  EXPECT_EQ(LastEvent().kind, uint32_t{PLAT_AUDIO_EVENT_STOP});
  // The 0.3 s one-shot from effect 0 still counts as playing; only the loop of effect 1 was
  // stopped.
  EXPECT_EQ(control.manager->playingCount, 1u);
}

TEST_F(KorsndTest, NegativeEffectNumbersSelectEntryZero) {
  // 0x8000 cast to int16_t is -32768, the most negative number, and it maps to entry 0 like -1 and
  // -2.
  for (int16_t number : {int16_t{-1}, int16_t{-2}, static_cast<int16_t>(0x8000)}) {
    EXPECT_EQ(control.EffectEntry(number), &kEntries[0]) << number;
  }
  control.PlayEffect(-1);
  EXPECT_EQ(LastEvent().sound, SoundOf(1));
  EXPECT_EQ(LastEvent().volume, -1000);
}

// Effect 3 lies past the three-entry table, effect 2 names sample 9 of a two-sample library, and
// 100 is far outside. No event is recorded for any of them.
TEST_F(KorsndTest, EffectsOutsideTheTableOrLibraryPlayNothing) {
  EXPECT_EQ(control.EffectEntry(3), nullptr);
  control.PlayEffect(3);
  control.PlayEffect(2);  // sample 9 is not in the library
  control.LoopEffect(100);
  EXPECT_EQ(PLAT_AudioRecordCount(), 0u);
}

// While switched off, neither a one-shot nor a loop is recorded. After SwitchOn, the same loop
// started twice gives two playing copies rather than one, and StopAll ends both.
TEST_F(KorsndTest, SwitchedOffNothingPlaysAndStopAllEndsTheLoops) {
  control.SwitchOff();
  EXPECT_EQ(control.IsOn(), 0);
  control.PlayEffect(0);
  control.LoopEffect(1);
  EXPECT_EQ(PLAT_AudioRecordCount(), 0u);
  control.SwitchOn();
  control.LoopEffect(1);
  control.LoopEffect(1);  // a second copy of the loop
  ASSERT_EQ(control.manager->playingCount, 2u);
  control.StopAll();
  EXPECT_EQ(control.manager->playingCount, 0u);
}

// One loop and two one-shots are playing when Shutdown runs, yet afterwards the manager, the
// library and the global SOMA are all gone and the control reports off.
TEST_F(KorsndTest, ShutdownWhilePlayingReleasesEverything) {
  control.LoopEffect(1);
  control.PlayEffect(0);
  control.PlayEffect(0);
  control.Shutdown();
  EXPECT_EQ(control.manager, nullptr);
  EXPECT_EQ(control.library, nullptr);
  EXPECT_EQ(control.IsOn(), 0);
  EXPECT_EQ(SOMA::Global(), nullptr);
}

class SoundCtrlTest : public SoundTest {
 protected:
  explicit SoundCtrlTest(const char* audio = "null") : SoundTest(audio) {}
  GLOBAL_CONTROL_BASE control;
};

TEST_F(SoundCtrlTest, SoundInitLogsItsStepsAndReleaseDeletesTheControl) {
  ASSERT_EQ(control.InitSoundCtrl(nullptr), 0);
  ASSERT_NE(control.soundCtrl, nullptr);
  EXPECT_EQ(control.soundCtrl->IsOn(), 1);
  const std::vector<std::string> expected = {
      "GLOBAL_CONTROL_BASE: SOUND initializing...", "SOMA: \"Initializing...\"", "SOMA: \"...initialized.\"",
      "GLOBAL_CONTROL_BASE: SOUND ctrl initialized.", "GLOBAL_CONTROL_BASE: SOUND ready."};
  // The vector is compared whole, so these five lines must appear in this order with no others
  // logged during init.
  EXPECT_EQ(LogCapture::Lines(), expected);
  control.ReleaseSoundCtrl();
  EXPECT_EQ(control.soundCtrl, nullptr);
}

// A screen that plays one effect in every step, as a busy visit does.
class EffectEveryStep : public PRGFRAME_BASE {
 public:
  explicit EffectEveryStep(KORSND* sound) : sound(sound) {}
  int16_t Redraw() override { return 0; }
  int16_t Step() override {
    sound->PlayEffect(1);
    return 0;
  }
  KORSND* sound;
};

// Each of 200 passes plays effect 1, which here is a 2 ms tone. The 4 ms sleep lets it end before
// the next pass. Counting START events since `before` checks that every play reached the device,
// and the bound on playingCount checks that finished copies were removed between passes.
TEST_F(SoundCtrlTest, EveryScreenPassClearsFinishedEffectsSoTheTwoHundredthStillPlays) {
  ASSERT_EQ(control.InitSoundCtrl(nullptr), 0);
  const std::string path = (scratch / "fx.bcf").string();
  // A 2 ms sample: it has ended by the next pass.
  ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), {SineEntry(440, 0.002, 0.5)}), 0);
  ASSERT_EQ(control.soundCtrl->LoadLibrary(path.c_str(), kTable), 0);
  EffectEveryStep screen(control.soundCtrl);
  const uint32_t before = PLAT_AudioRecordCount();
  for (int pass = 0; pass < 200; ++pass) {
    ASSERT_EQ(FRAMEPASS_Run(&screen, &control), FRAMEPASS_RUN);
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  uint32_t starts = 0;
  for (uint32_t i = before; i < PLAT_AudioRecordCount(); ++i) {
    PLAT_AudioEvent event{};
    ASSERT_EQ(PLAT_AudioRecordGet(i, &event), 0);
    starts += event.kind == PLAT_AUDIO_EVENT_START ? 1 : 0;
  }
  EXPECT_EQ(starts, 200u) << "every effect started, not only the first 64";
  EXPECT_EQ(LastEvent().kind, uint32_t{PLAT_AUDIO_EVENT_START});
  EXPECT_LE(control.soundCtrl->manager->playingCount, 2u);
  control.ReleaseSoundCtrl();
}

// The output path is in a folder that does not exist, so the device cannot open.
class SoundCtrlWithoutDeviceTest : public SoundCtrlTest {
 protected:
  SoundCtrlWithoutDeviceTest() : SoundCtrlTest("/no/such/folder/mix.wav") {}
};

TEST_F(SoundCtrlWithoutDeviceTest, NoDeviceLeavesTheControlSilentButTheProgramGoesOn) {
  ASSERT_EQ(control.InitSoundCtrl(nullptr), 0);
  ASSERT_NE(control.soundCtrl, nullptr);
  EXPECT_EQ(control.soundCtrl->IsOn(), 0);
  EXPECT_EQ(control.soundCtrl->manager, nullptr);
  EXPECT_TRUE(Logged("GLOBAL_CONTROL_BASE: Destroy SOMA..."));
  EXPECT_TRUE(Logged("GLOBAL_CONTROL_BASE: ...Ready"));
  EXPECT_TRUE(Logged("GLOBAL_CONTROL_BASE: SOUND ready."));
  // The library still loads (its samples silent) and effects do nothing.
  const std::string path = (scratch / "fx.bcf").string();
  ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), {SineEntry(440, 0.1, 0.5)}), 0);
  EXPECT_EQ(control.soundCtrl->LoadLibrary(path.c_str(), kTable), 0);
  control.soundCtrl->PlayEffect(1);
  // Nothing is checked after these calls. They only have to return with no manager behind the
  // control, switched on or not.
  control.soundCtrl->SwitchOn();
  control.soundCtrl->PlayEffect(1);
  control.soundCtrl->StopAll();
  control.ReleaseSoundCtrl();
}

}  // namespace
