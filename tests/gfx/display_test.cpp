// The display system on the headless backend, the graphic library and the screen picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/common/src/file/filehelp.h"
#include "engine/extended/src/fcf_write.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxerror.h"
#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/platform/plat_display.h"
#include "engine/platform/plat_window.h"
#include "tests/gfx/gfx_support.h"
#include "tests/support/grob_blocks.h"

namespace {

using Rows = std::vector<std::vector<uint16_t>>;
using Lines = std::vector<std::string>;

// Hands every message to the platform's default handler, so the test window behaves only as the
// platform makes it.
intptr_t Procedure(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return PLAT_DefWindowProc(window, message, wparam, lparam);
}

// A headless program window of 8 x 6 pixels and a collecting default log.
class DisplayTest : public ::testing::Test {
 protected:
  // Selects the headless video backend and clears the input, shot and pixel variables, so a value
  // left in the environment cannot change what a test sees. The window has to exist first because
  // each test passes it to GFXSYS_Init.
  void SetUp() override {
    setenv("ENGINE_VIDEO", "headless", 1);
    unsetenv("ENGINE_INPUT");
    unsetenv("ENGINE_SHOT");
    unsetenv("ENGINE_PIXEL");
    // 8 x 6 matches the size every test passes to GFXSYS_Init and the picture sizes checked later.
    window = PLAT_WindowCreate("test", Procedure, 8, 6);
    ASSERT_NE(window, nullptr);
  }
  // Destroys the window before stopping video, then puts the global pixel layout back to 565.
  // Without that reset, a test that ran on a 555 display would leave later tests converting and
  // detecting with 555 shifts.
  void TearDown() override {
    PLAT_WindowDestroy(window);
    PLAT_VideoStop();
    unsetenv("ENGINE_PIXEL");
    GFX_SetPixelLayout(0xF800, 0x07E0, 0x001F);
  }
  // The lines logged since the log was made, from the first GFXSYS line on.
  static Lines Logged() { return CollectedLog::Lines(); }

  // The log is a member, so it is built before SetUp and destroyed after TearDown. Its constructor
  // clears the shared lines, so each test sees only its own messages.
  CollectedLog log;
  PLAT_Window* window = nullptr;
};

// The expected list fixes both the stages and their order. Moving a stage inside GFXSYS_Init
// breaks this test even if the result still works.
TEST_F(DisplayTest, DoubleBufferSetUpLogsEachStageAndStartsBlack) {
  GFXSYS* sys = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(Logged(), (Lines{"GFXSYS: DirectDraw object created.", "GFXSYS: Cooperative level set.",
                             "GFXSYS: Display mode set.", "GFXSYS: Screens initialised.",
                             "GFXSYS: Primary surface created.", "GFXSYS: Attached surfaces created.",
                             "GFXSYS: Double buffer system ready.",
                             "GFXSYS: GfxSystem 16Bit HighColor is initialized.", "GFXSYS: 565 mode detected."}));
  // With GFXSYS_DOUBLEBUFFER the draw target is the back screen slot, and bufferFlags records the
  // double mode.
  EXPECT_EQ(sys->drawTarget, &sys->screens[GFXSYS_BACK]);
  EXPECT_EQ(sys->bufferFlags, static_cast<uint32_t>(GFXSYS_DOUBLE));
  // GFXSYS_Current gives the system just set up, and goes back to null after GFXSYS_Remove, as
  // checked at the end.
  EXPECT_EQ(GFXSYS_Current(), sys);
  EXPECT_EQ(RowsOf(sys->screens[GFXSYS_FRONT].surface), Rows(6, std::vector<uint16_t>(8, 0)));
  EXPECT_EQ(GFX_PixelMode, GFX_PIXELMODE_565);
  // Clearing first leaves only the release lines. No back screen line appears here, unlike the
  // windowed setup in a later test.
  CollectedLog::Lines().clear();
  GFXSYS_Remove(sys);
  EXPECT_EQ(Logged(), (Lines{"GFXSYS: Front screen released.", "GFXSYS: DirectDraw object released.",
                             "GFXSYS: GfxSystem removed."}));
  EXPECT_EQ(GFXSYS_Current(), nullptr);
}

// With ENGINE_PIXEL set to 555 the display reports a 555 green mask. Green then loses 3 bits (8
// down to 5) instead of the 2 it loses in 565.
TEST_F(DisplayTest, A555DisplayIsDetectedFromItsGreenMask) {
  setenv("ENGINE_PIXEL", "555", 1);
  GFXSYS* sys = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(CollectedLog::Has("GFXSYS: 555 mode detected."));
  EXPECT_EQ(GFX_PixelMode, GFX_PIXELMODE_555);
  EXPECT_EQ(GFX_PixelFormat.green.loss, 3);
  GFXSYS_Remove(sys);
}

// After a flip the front shows what was drawn and the back holds the earlier front picture, here
// all zero. A caller that draws only changes must call GFXSYS_CopyFrontToBack first.
TEST_F(DisplayTest, FlipShowsTheBackScreenAndCopyFrontToBackRefillsIt) {
  GFXSYS* sys = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  ASSERT_NE(sys, nullptr);
  // Fills 2 x 2 pixels from (1, 1) with full red in 565.
  GFXRECT area{1, 1, 2, 2};
  ASSERT_EQ(GFXOBJ16_Fill(sys->drawTarget, &area, 0xF800), 0);
  ASSERT_EQ(GFXSYS_Flip(sys, GFXSYS_FLIP_WAIT), 0);
  EXPECT_EQ(PixelOf(sys->screens[GFXSYS_FRONT].surface, 1, 1), 0xF800);
  EXPECT_EQ(PixelOf(sys->screens[GFXSYS_BACK].surface, 1, 1), 0);  // the back holds the previous picture
  std::vector<uint8_t> rgb(8 * 6 * 3);
  int32_t width = 0, height = 0;
  uint32_t count = 0;
  // Reads back what the headless display last presented, 3 bytes per pixel, row after row,
  // together with its size.
  ASSERT_EQ(PLAT_DisplayPresentedRgb(rgb.data(), static_cast<uint32_t>(rgb.size()), &width, &height, &count), 0);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 6);
  // Pixel (1, 1) of an 8-pixel row starts at byte (8 * 1 + 1) * 3 = 27. 0xF800 expands there to
  // (255, 0, 0).
  EXPECT_EQ((std::vector<int>{rgb[(8 + 1) * 3], rgb[(8 + 1) * 3 + 1], rgb[(8 + 1) * 3 + 2]}), (std::vector<int>{255, 0, 0}));
  ASSERT_EQ(GFXSYS_CopyFrontToBack(sys), 0);
  EXPECT_EQ(PixelOf(sys->screens[GFXSYS_BACK].surface, 1, 1), 0xF800);
  GFXSYS_Remove(sys);
}

// Single buffer: the draw target is the front itself, so Flip returns 0 without moving anything
// and the drawn 7 stays in place.
TEST_F(DisplayTest, SingleBufferIgnoresFlipsAndWindowedCopiesTheBackScreen) {
  GFXSYS* single = GFXSYS_Init(window, 8, 6, 16, 0, 0, 0, 0);
  ASSERT_NE(single, nullptr);
  EXPECT_TRUE(CollectedLog::Has("GFXSYS: Single buffer system ready."));
  EXPECT_EQ(single->drawTarget, &single->screens[GFXSYS_FRONT]);
  GFXOBJ16_FillAll(single->drawTarget, 7);
  EXPECT_EQ(GFXSYS_Flip(single, GFXSYS_FLIP_WAIT), 0);
  EXPECT_EQ(PixelOf(single->screens[GFXSYS_FRONT].surface, 0, 0), 7);
  GFXSYS_Remove(single);

  CollectedLog::Lines().clear();
  // A nonzero fifth argument gives a setup in which a separate back surface is created and the
  // display mode is left alone, as the two log checks show.
  GFXSYS* windowed = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER, 1, 0, 0);
  ASSERT_NE(windowed, nullptr);
  EXPECT_TRUE(CollectedLog::Has("GFXSYS: Back surface created."));
  EXPECT_FALSE(CollectedLog::Has("GFXSYS: Display mode set."));
  GFXOBJ16_FillAll(windowed->drawTarget, 9);
  EXPECT_EQ(GFXSYS_Flip(windowed, GFXSYS_FLIP_WAIT), 0);
  // (7, 5) is the last pixel of the 8 x 6 screen, so the flip copied the whole back, not just a
  // part.
  EXPECT_EQ(PixelOf(windowed->screens[GFXSYS_FRONT].surface, 7, 5), 9);
  CollectedLog::Lines().clear();
  GFXSYS_Remove(windowed);
  // Here the back is a surface of its own, so its release is logged between the front's release
  // and the object's.
  EXPECT_EQ(Logged(), (Lines{"GFXSYS: Front screen released.", "GFXSYS: Back screen released.",
                             "GFXSYS: DirectDraw object released.", "GFXSYS: GfxSystem removed."}));
}

// With GFXSYS_NOSCREENS the setup stops after the screen slots are initialised, yet pixel mode
// detection still runs. drawTarget stays null, so nothing can be drawn through this system.
TEST_F(DisplayTest, WithoutScreensSetUpStopsAfterTheScreenSlots) {
  GFXSYS* sys = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER | GFXSYS_NOSCREENS, 0, 0, 0);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(Logged(), (Lines{"GFXSYS: DirectDraw object created.", "GFXSYS: Cooperative level set.",
                             "GFXSYS: Display mode set.", "GFXSYS: Screens initialised.", "GFXSYS: 565 mode detected."}));
  EXPECT_EQ(sys->drawTarget, nullptr);
  GFXSYS_Remove(sys);
}

TEST_F(DisplayTest, LostScreensFailTheFlipUntilRestored) {
  GFXSYS* sys = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  ASSERT_NE(sys, nullptr);
  // Marks the display as lost. Until GFXSYS_RestoreScreens succeeds, each Flip returns -1 and logs
  // one "Surface Lost" line.
  PLAT_DisplayMarkLost(sys->display);
  CollectedLog::Lines().clear();
  EXPECT_EQ(GFXSYS_Flip(sys, GFXSYS_FLIP_WAIT), -1);
  EXPECT_EQ(Logged(), (Lines{"DirectX ERROR: Surface Lost."}));
  EXPECT_EQ(GFXSYS_RestoreScreens(sys), 0);
  EXPECT_EQ(GFXSYS_Flip(sys, GFXSYS_FLIP_WAIT), 0);
  GFXSYS_Remove(sys);
}

// GFXSYS_DXError returns 1 for codes it knows and 0 for others. It logs only when GFXSYS_DXERR_LOG
// is in the last argument, and an unknown code logs a generic line.
TEST(DisplayErrors, KnownAndUnknownCodes) {
  CollectedLog log;
  EXPECT_EQ(GFXSYS_DXError(0x12345678u, nullptr, LOG_ALL_CATEGORIES, GFXSYS_DXERR_LOG), 0);
  EXPECT_EQ(CollectedLog::Lines(), (Lines{"DirectX ERROR: Unknown error."}));
  CollectedLog::Lines().clear();
  EXPECT_EQ(GFXSYS_DXError(0x887601C2u, nullptr, LOG_ALL_CATEGORIES, 0), 1);
  EXPECT_TRUE(CollectedLog::Lines().empty());
  EXPECT_EQ(GFXSYS_DXError(0x8876021Cu, nullptr, LOG_ALL_CATEGORIES, GFXSYS_DXERR_LOG), 1);
  EXPECT_EQ(CollectedLog::Lines(), (Lines{"DirectX ERROR: Was still drawing."}));
}

// Writes a BCF file of the given entries.
void WriteLibrary(const std::string& path, const std::vector<std::vector<uint8_t>>& entries) {
  // ASSERT_EQ in a void helper returns only from the helper. The caller carries on, but the test
  // is already marked failed.
  ASSERT_EQ(FCF_SaveBCFBlocks(path.c_str(), entries), 0);
}

// Resets the layout after each test because one of them switches the global layout to 555.
class LibraryTest : public ::testing::Test {
 protected:
  void TearDown() override { GFX_SetPixelLayout(0xF800, 0x07E0, 0x001F); }
  CollectedLog log;
  ScratchFolder folder;
  // Green, black, full red and the lowest green bit 0x0020. The last must stay non-zero through
  // 555 conversion, or it would turn transparent.
  const Rows sprite = {{0x07E0, 0}, {0xF800, 0x0020}};
  // A two-pixel 8-bit entry whose index 1 is the colour (4, 2, 4).
  const std::vector<uint8_t> dark = Block8({{1, 0}}, {0, 0, 0, 4, 2, 4});
};

// Loading with 9 as the second argument turns both a 16-bit and an 8-bit entry into 16-bit
// objects. Each keeps the position and reference point from its block. Indexes past the end, or
// negative ones, give null.
TEST_F(LibraryTest, LoadsSixteenAndEightBitEntriesAsObjects) {
  std::string path = folder.File("lib.bcf");
  WriteLibrary(path, {Block16(sprite, 3, 4, 1, 0), dark});
  FCFLIB_OSGFXOBJ library;
  ASSERT_EQ(library.Load(path.c_str(), 9), 0);
  ASSERT_EQ(library.Used(), 2);
  GFXOBJ16* first = library.Object(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((std::vector<int>{first->x, first->y, first->refX, first->refY}), (std::vector<int>{3, 4, 1, 0}));
  EXPECT_EQ(RowsOf(first->surface), sprite);
  GFXOBJ16* second = library.Object(1);
  ASSERT_NE(second, nullptr);
  // Index 1, the colour (4, 2, 4), becomes 0x0821 instead of 0, and index 0 stays black.
  EXPECT_EQ(RowsOf(second->surface), (Rows{{0x0821, 0}}));
  EXPECT_EQ(library.Object(2), nullptr);
  EXPECT_EQ(library.Object(-1), nullptr);
}

// Pixels convert only when the global layout is 555 at load time and ConvertOff was not called.
// Then 0x07E0 becomes 0x03E0, 0xF800 becomes 0x7C00, and 0x0020 stays non-zero.
TEST_F(LibraryTest, ConvertsTo555OnlyOnA555DisplayWithConversionOn) {
  std::string path = folder.File("lib.bcf");
  WriteLibrary(path, {Block16(sprite, 0, 0, 0, 0)});
  FCFLIB_OSGFXOBJ on565;
  ASSERT_EQ(on565.Load(path.c_str(), 9), 0);
  EXPECT_EQ(RowsOf(on565.Object(0)->surface), sprite);

  GFX_SetPixelLayout(0x7C00, 0x03E0, 0x001F);
  FCFLIB_OSGFXOBJ on555;
  ASSERT_EQ(on555.Load(path.c_str(), 9), 0);
  EXPECT_EQ(RowsOf(on555.Object(0)->surface), (Rows{{0x03E0, 0}, {0x7C00, 0x0020}}));
  FCFLIB_OSGFXOBJ kept;
  // ConvertOff must come before Load. It keeps the 565 pixels even on a 555 layout.
  kept.ConvertOff();
  ASSERT_EQ(kept.Load(path.c_str(), 9), 0);
  EXPECT_EQ(RowsOf(kept.Object(0)->surface), sprite);
}

// One entry with 7 as its bytes per pixel fails the whole load with -1 and leaves no objects,
// although the first entry is good. A missing file also gives -1.
TEST_F(LibraryTest, ALibraryWithADamagedEntryEndsEmpty) {
  std::string path = folder.File("bad.bcf");
  std::vector<uint8_t> damaged = Block16(sprite, 0, 0, 0, 0);
  damaged[5] = 7;  // bytes per pixel
  WriteLibrary(path, {Block16(sprite, 0, 0, 0, 0), damaged, Block16(sprite, 0, 0, 0, 0)});
  FCFLIB_OSGFXOBJ library;
  EXPECT_EQ(library.Load(path.c_str(), 9), -1);
  EXPECT_EQ(library.Object(0), nullptr);
  FCFLIB_OSGFXOBJ missing;
  EXPECT_EQ(missing.Load(folder.File("none.bcf").c_str(), 9), -1);
}

TEST_F(LibraryTest, ARawLoadKeepsTheBlocks) {
  std::string path = folder.File("raw.bcf");
  std::vector<uint8_t> entry = Block16(sprite, 0, 0, 0, 0);
  WriteLibrary(path, {entry});
  FCFLIB_OSGFXOBJ library;
  // With 16 as the second argument the entries stay raw blocks, and GetEntry returns the bytes
  // exactly as written.
  ASSERT_EQ(library.Load(path.c_str(), 16), 0);
  const auto* block = static_cast<const uint8_t*>(library.GetEntry(0));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(block, block + entry.size()), entry);
}

TEST_F(DisplayTest, ScreenPictureFillsBothBuffers) {
  ScratchFolder folder;
  std::string path = folder.File("pic.gro");
  std::vector<uint8_t> block = Block16(Rows(6, std::vector<uint16_t>(8, 0x001F)), 0, 0, 0, 0);
  ASSERT_EQ(FILE_Save(path.c_str(), block.data(), static_cast<int32_t>(block.size())), static_cast<int32_t>(block.size()));
  GFXSYS* sys = GFXSYS_Init(window, 8, 6, 16, GFXSYS_DOUBLEBUFFER, 0, 0, 0);
  ASSERT_NE(sys, nullptr);
  // ShowPicture puts the picture into both the front and the back screen, so a later flip still
  // shows it. A missing file returns -1.
  EXPECT_EQ(GFXMISC_ShowPicture(sys, path.c_str()), 0);
  EXPECT_EQ(RowsOf(sys->screens[GFXSYS_FRONT].surface), Rows(6, std::vector<uint16_t>(8, 0x001F)));
  EXPECT_EQ(RowsOf(sys->screens[GFXSYS_BACK].surface), Rows(6, std::vector<uint16_t>(8, 0x001F)));
  EXPECT_EQ(GFXMISC_ShowPicture(sys, folder.File("missing.gro").c_str()), -1);

  GFXMISC picture{};
  GFXMISC_Init(&picture, sys->drawTarget);
  // An object with nothing loaded draws nothing and still returns 0.
  EXPECT_EQ(GFXMISC_Draw(&picture), 0);  // nothing loaded: nothing drawn
  ASSERT_EQ(GFXMISC_Load(&picture, path.c_str()), 0);
  // Load sets refX to 4, although the block was written with reference point (0, 0).
  EXPECT_EQ(picture.picture.refX, 4);
  GFXOBJ16_FillAll(sys->drawTarget, 0);
  // After the move, (6, 4) holds the picture's blue and (5, 3), just above and to the left, stays
  // black.
  GFXMISC_Move(&picture, 6, 4);
  EXPECT_EQ(GFXMISC_Draw(&picture), 0);
  EXPECT_EQ(PixelOf(sys->drawTarget->surface, 5, 3), 0);
  EXPECT_EQ(PixelOf(sys->drawTarget->surface, 6, 4), 0x001F);
  GFXMISC_Free(&picture);
  // Free resets flags to 0.
  EXPECT_EQ(picture.flags, 0u);
  GFXSYS_Remove(sys);
}

}  // namespace
