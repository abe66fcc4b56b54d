// The demo world's figure, item and effect libraries as the build draws them: every picture number
// the figures and world objects ask for exists, with the sizes and frame counts they expect.
#include <gtest/gtest.h>

#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "tests/gfx/gfx_support.h"
#include "zorbelix_client/client/src/figures/globloader.h"

namespace {

class DemoArtTest : public ::testing::Test {
 protected:
  // Asserting in SetUp stops the test before any library accessor runs on a loader whose Init
  // failed.
  void SetUp() override { ASSERT_EQ(loader.Init(), 0); }
  CollectedLog log;
  GLOB_LOADER loader{DEMO_WORLD};
};

TEST_F(DemoArtTest, PoseFaceAndShadeLibrariesHoldEveryPictureNumber) {
  struct Case {
    const char* name;
    FCFLIB_OSGFXOBJ* library;
    int32_t count;  // highest picture number asked for + 1
  };
  // Each count is the highest picture number plus one. Walk's highest is 13 * 3 + 12 = 51
  // (direction 3, phase 12), so 52 pictures are needed. The face count 97 follows from face
  // picture 96 at direction 3.
  const Case cases[] = {
      {"stand: 6 d + p", loader.Stand(), 24},      {"walk: 13 d + p", loader.Walk(), 52},
      {"jump: 10 d + p", loader.Jump(), 40},       {"men's faces: 1 + 32 d - 31 + 2 e", loader.FaceMen(), 97},
      {"women's faces", loader.FaceWomen(), 97},   {"shades", loader.Shade(), 2},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.library, nullptr) << c.name;
    EXPECT_EQ(c.library->Size(), c.count) << c.name;
    // EXPECT rather than ASSERT reports every missing index, not just the first.
    for (int32_t i = 0; i < c.count; ++i) EXPECT_NE(c.library->Object(i), nullptr) << c.name << " " << i;
  }
}

TEST_F(DemoArtTest, PartLibrariesMatchTypeIni) {
  // Highest numbers are inclusive, so a highest hair of 5 covers numbers 0 to 5.
  EXPECT_GE(loader.HighestPart(GLOB_PART_HAIR), 5) << "at least 6 hair styles";
  EXPECT_EQ(loader.HighestPart(GLOB_PART_ARML), 3);
  EXPECT_EQ(loader.HighestPart(GLOB_PART_ARMR), 3);
  EXPECT_EQ(loader.HighestPart(GLOB_PART_BODY), 5);
  struct Part {
    int16_t part;
    int32_t pictures;  // left arm up to 13 d + p + 52; right arm up to 13 d + p + 156
  };
  // The right arm's highest picture is 13 * 3 + 12 + 156 = 207, giving 208. The left arm's is 51 +
  // 52 = 103, giving 104.
  for (const Part& p : {Part{GLOB_PART_HAIR, 4}, Part{GLOB_PART_ARML, 104}, Part{GLOB_PART_ARMR, 208},
                        Part{GLOB_PART_BODY, 4}}) {
    for (int16_t n = 0; n <= loader.HighestPart(p.part); ++n) {
      FCFLIB_OSGFXOBJ* library = loader.GetPartLibrary(p.part, n);
      ASSERT_NE(library, nullptr) << p.part << "/" << n;
      EXPECT_EQ(library->Size(), p.pictures) << p.part << "/" << n;
      // Each GetPartLibrary here is paired with a ReleasePartLibrary for the same part and number.
      loader.ReleasePartLibrary(p.part, n);
    }
  }
  // Hair number 99 lies above the highest hair number, yet it still has a library of its own.
  FCFLIB_OSGFXOBJ* mascot = loader.GetPartLibrary(GLOB_PART_HAIR, 99);
  ASSERT_NE(mascot, nullptr);
  EXPECT_EQ(mascot->Size(), 4);
  loader.ReleasePartLibrary(GLOB_PART_HAIR, 99);
}

TEST_F(DemoArtTest, ItemsAndEffectsHaveTheirSizesAndFrameCounts) {
  ASSERT_EQ(loader.Items()->Size(), 64);
  for (int32_t i = 0; i < 64; ++i) {
    EXPECT_EQ(loader.Items()->Object(i)->width, 48) << i;
    EXPECT_EQ(loader.Items()->Object(i)->height, 48) << i;
  }
  struct Effect {
    int16_t width, height;
    int32_t frames;
  };
  const Effect effects[] = {{64, 64, 13}, {82, 54, 20}, {64, 77, 16}, {100, 75, 20}, {100, 100, 14}};
  // For each effect kind only the first picture's size is checked, while the frame count comes
  // from the library size.
  for (int32_t kind = 0; kind < 5; ++kind) {
    FCFLIB_OSGFXOBJ* library = loader.Effect(kind);
    ASSERT_EQ(library->Size(), effects[kind].frames) << kind;
    EXPECT_EQ(library->Object(0)->width, effects[kind].width) << kind;
    EXPECT_EQ(library->Object(0)->height, effects[kind].height) << kind;
  }
}

TEST_F(DemoArtTest, FigurePartsSitInsideTheFigurePicture) {
  // Stored positions are 14 pixels above the place in the 230 x 186 figure picture.
  for (FCFLIB_OSGFXOBJ* library : {loader.Stand(), loader.Walk(), loader.Jump(), loader.FaceMen(), loader.Shade()}) {
    for (int32_t i = 0; i < library->Size(); ++i) {
      const GFXOBJ16* picture = library->Object(i);
      // x is checked from 0 and y with the 14-pixel shift, so every stored picture must lie wholly
      // inside the 230 x 186 figure picture.
      EXPECT_GE(picture->x, 0);
      EXPECT_GE(picture->y + 14, 0);
      EXPECT_LE(picture->x + picture->width, 230);
      EXPECT_LE(picture->y + 14 + picture->height, 186);
    }
  }
}

}  // namespace
