// Samples from sample files and sound libraries from containers: what reads, and what is refused
// (lengths past the end, formats the mixer does not take), each with its log line.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/src/pack/le32.h"
#include "engine/common/src/snd/sfx.h"
#include "engine/common/src/snd/soma.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/frame/src/fcflib_sndbuf.h"
#include "tests/sound/sound_fixture.h"

namespace {

// The constructor sets up a SOMA with (nullptr, 64, 0) and the destructor releases it, so every
// sample built in these tests can be handed &manager.
class SampleFileTest : public SoundTest {
 protected:
  SampleFileTest() { manager.Init(nullptr, 64, 0); }
  ~SampleFileTest() override { manager.Release(); }

  // The temporary ofstream is flushed and closed at the end of its statement, so the file is
  // complete before the path is returned.
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::string path = (scratch / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  SOMA manager;
};

// A length that does not fit the file yields no object and a log line. A bit depth the mixer does
// not take yields an object marked invalid that names its reason.
TEST_F(SampleFileTest, SampleFilesAreReadOrRefused) {
  const std::vector<uint8_t> good = SineEntry(440, 0.05, 0.5);
  std::vector<uint8_t> longer = good;  // states one byte more than the file holds
  LE32_Put(longer.data() + SNDENTRY_OFS_LENGTH, LE32_Get(good.data() + SNDENTRY_OFS_LENGTH) + 1);
  std::vector<uint8_t> huge = good;
  // This is the largest 32-bit length, so the case also checks that a length whose sum with the
  // header would wrap is still refused.
  LE32_Put(huge.data() + SNDENTRY_OFS_LENGTH, 0xFFFFFFFF);
  std::vector<uint8_t> twelveBits = good;
  twelveBits[SNDENTRY_OFS_BITS] = 12;
  std::vector<uint8_t> trailing = good;  // bytes after the data are not read
  trailing.insert(trailing.end(), 7, 0xAB);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool made;
    bool valid;
    const char* line;  // expected log line, or null
  };
  const Case cases[] = {
      {"good.smp", good, true, true, nullptr},
      {"trailing.smp", trailing, true, true, nullptr},
      {"short.smp", std::vector<uint8_t>(good.begin(), good.begin() + 12), false, false, nullptr},
      {"longer.smp", longer, false, false, nullptr},
      {"huge.smp", huge, false, false, nullptr},
      {"twelve.smp", twelveBits, true, false, "SNDENTRY_Read: 12 bits per sample; only 8 and 16 are supported."},
  };
  for (const Case& c : cases) {
    // The capture is cleared for each case, so the empty check and Logged see only this case's
    // lines.
    LogCapture::Lines().clear();
    std::unique_ptr<SFX> sample(SFX::FromFile(Write(c.name, c.bytes).c_str(), -500, 0, &manager));
    EXPECT_EQ(sample != nullptr, c.made) << c.name;
    if (!sample) {
      EXPECT_FALSE(LogCapture::Lines().empty()) << c.name << ": the refusal is logged";
      continue;
    }
    EXPECT_EQ(sample->valid, c.valid ? 1u : 0u) << c.name;
    EXPECT_EQ(sample->ownsData, 1u) << c.name;
    EXPECT_EQ(sample->volume, -500) << c.name;
    if (c.line) {
      EXPECT_TRUE(Logged(c.line)) << c.name;
    }
  }
  EXPECT_EQ(SFX::FromFile((scratch / "missing.smp").string().c_str(), 0, 0, &manager), nullptr);
}

// A memory sample is measured against the size it is given: taking 2 bytes off the end leaves the
// PCM data running past it.
TEST_F(SampleFileTest, AMemorySampleIsCheckedAgainstTheBytesItMayRead) {
  const std::vector<uint8_t> good = SineEntry(440, 0.05, 0.5);
  SFX whole(good.data(), good.size(), 0, 0, &manager);
  EXPECT_EQ(whole.valid, 1u);
  // The sample keeps a pointer into `good`, SNDENTRY_HEADER_SIZE bytes in, so `good` must outlive
  // `whole`.
  EXPECT_EQ(whole.data, good.data() + SNDENTRY_HEADER_SIZE) << "a memory sample points at the caller's data";
  SFX cut(good.data(), good.size() - 2, 0, 0, &manager);
  EXPECT_EQ(cut.valid, 0u);
  EXPECT_TRUE(Logged("SNDENTRY_Read: PCM data runs past the end of the entry."));
}

// LoadLibSNDFX takes no manager, yet its samples point at the fixture's manager set up in the
// constructor.
TEST_F(SampleFileTest, SoundLibrariesLoadTheirEntriesAsSamples) {
  const std::vector<uint8_t> first = SineEntry(440, 0.05, 0.5);
  const std::vector<uint8_t> second = SineEntry(660, 0.02, 0.5, 11025);
  const std::string path = (scratch / "fx.bcf").string();
  ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), {first, second}), 0);
  FCFLIB_SNDBUF* library = LoadLibSNDFX(path.c_str());
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(library->Size(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(library->Sample(i)->valid, 1u) << i;
    EXPECT_EQ(library->Sample(i)->manager, &manager) << i;
    EXPECT_EQ(library->Sample(i)->data, nullptr) << i << ": the container's data went after the load";
  }
  // The rate is checked through its low byte: 11025 is 0x2B11, so the byte must be 0x11, which is
  // 17.
  EXPECT_EQ(library->Sample(1)->header[SNDENTRY_OFS_RATE], 11025 & 0xFF);
  // Index 2 is past the two entries and gives null.
  EXPECT_EQ(library->Sample(2), nullptr);
  delete library;
}

TEST_F(SampleFileTest, ALibraryWithABadEntryIsRefused) {
  const std::vector<uint8_t> good = SineEntry(440, 0.05, 0.5);
  std::vector<uint8_t> past = good;  // the last entry's data runs past the container's data part
  LE32_Put(past.data() + SNDENTRY_OFS_LENGTH, LE32_Get(good.data() + SNDENTRY_OFS_LENGTH) + 2);
  std::vector<uint8_t> mono24 = good;
  mono24[SNDENTRY_OFS_BITS] = 24;
  // A ten-byte entry is cut off inside its header.
  const std::vector<uint8_t> header = std::vector<uint8_t>(good.begin(), good.begin() + 10);
  const std::vector<std::vector<std::vector<uint8_t>>> libraries = {{good, past}, {mono24, good}, {good, header}};
  for (size_t i = 0; i < libraries.size(); ++i) {
    LogCapture::Lines().clear();
    const std::string path = (scratch / ("bad" + std::to_string(i) + ".bcf")).string();
    ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), libraries[i]), 0);
    EXPECT_EQ(LoadLibSNDFX(path.c_str()), nullptr) << i;
    EXPECT_TRUE(Logged("LoadLibSNDFX: Cannot load FCFLIB_SNDBUF.")) << i;
  }
  EXPECT_EQ(LoadLibSNDFX((scratch / "missing.bcf").string().c_str()), nullptr);
}

// No SOMA is set up in this fixture, so SOMA::Global() stays null.
class SampleWithoutManagerTest : public SoundTest {};

// Without a manager, samples are built invalid with a log line, yet a library still loads and
// holds them invalid.
TEST_F(SampleWithoutManagerTest, WithoutAManagerSamplesStayInvalidAndALibraryStillLoads) {
  ASSERT_EQ(SOMA::Global(), nullptr);
  const std::vector<uint8_t> good = SineEntry(440, 0.05, 0.5);
  SFX sample(good.data(), good.size(), 0, 0, nullptr);
  EXPECT_EQ(sample.valid, 0u);
  EXPECT_TRUE(Logged("Sound manager not initialized."));
  const std::string path = (scratch / "fx.bcf").string();
  ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), {good}), 0);
  std::unique_ptr<FCFLIB_SNDBUF> library(LoadLibSNDFX(path.c_str()));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->Sample(0)->valid, 0u);
}

}  // namespace
