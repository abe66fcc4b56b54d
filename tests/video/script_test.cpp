// The headless input script, its run through the message queue, screenshot names and characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/headless/input_script.h"
#include "engine/platform/headless/shot_name.h"
#include "engine/platform/plat_charset.h"
#include "engine/platform/plat_display.h"
#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_png.h"
#include "engine/platform/plat_thread.h"
#include "engine/platform/plat_window.h"

namespace fs = std::filesystem;

namespace {

// The script has 14 lines: a comment line, eleven commands each giving one step, a line holding
// only \r\n, and close. That makes 12 steps.
TEST(InputScript, ParsesEveryCommand) {
  const char* text =
      "# a comment\n"
      "wait 250\n"
      "frames 2   # trailing comment\n"
      "key escape\n"
      "keydown 17\n"
      "keyup F12\n"
      "char Grüße #1\n"
      "move 10 20\n"
      "click 5 6 right\n"
      "click 7 8\n"
      "shot out.png\n"
      "shot\n"
      "\r\n"
      "close\r\n";
  SCRIPT_Steps steps;
  char error[128] = "";
  ASSERT_EQ(SCRIPT_Parse(text, &steps, error, sizeof error), 0) << error;
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[0].kind, SCRIPT_WAIT);
  EXPECT_EQ(steps[0].a, 250);
  EXPECT_EQ(steps[1].a, 2);
  // Keys can be given by name (escape, F12) or by number (17); names are matched without regard to
  // case, as F12 here and f1 in KeyWords show.
  EXPECT_EQ(steps[2].a, static_cast<int32_t>(VK_ESCAPE));
  EXPECT_EQ(steps[3].a, 17);
  EXPECT_EQ(steps[4].a, static_cast<int32_t>(VK_F12));
  // A char step keeps the rest of its line, '#1' included, rather than treating '#' as a comment,
  // and stores the text as Windows-1252 single bytes.
  EXPECT_STREQ(steps[5].text, "Gr\xFC\xDF" "e #1");
  EXPECT_EQ((std::vector<int>{steps[6].a, steps[6].b}), (std::vector<int>{10, 20}));
  // A trailing right makes a right click; without it the click is a left one.
  EXPECT_EQ(steps[7].right, 1);
  EXPECT_EQ(steps[8].right, 0);
  EXPECT_STREQ(steps[9].text, "out.png");
  // shot with no name gives an empty text.
  EXPECT_STREQ(steps[10].text, "");
  EXPECT_EQ(steps[11].kind, SCRIPT_CLOSE);
  EXPECT_EQ(steps[11].line, 14);
}

// Each bad script returns -1 with the 1-based number of the failing line, and leaves no steps
// behind, even when earlier lines were valid (close before wait -5). A wheel needs a notch count
// from -100 to 100 that is not 0.
TEST(InputScript, BadLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"wait\n", "line 1: wait: expects a number"},
      {"close\nwait -5\n", "line 2: wait: expects a number"},
      {"key nokey\n", "line 1: key: expects a key code or key name"},
      {"move 1\n", "line 1: move: expects X and Y (0..32767)"},
      {"click 1 2 middle\n", "line 1: click: the button is left or right"},
      {"jump 3\n", "line 1: jump: unknown command"},
      {"close now\n", "line 1: close: unexpected text after the command"},
      {"char\n", "line 1: char: expects text"},
      {"wheel 1 2\n", "line 1: wheel: expects X and Y (0..32767) and the notches (-100..100, not 0)"},
      {"wheel 1 2 0\n", "line 1: wheel: expects X and Y (0..32767) and the notches (-100..100, not 0)"},
      {"wheel 1 2 101\n", "line 1: wheel: expects X and Y (0..32767) and the notches (-100..100, not 0)"},
  };
  for (const Case& c : cases) {
    SCRIPT_Steps steps;
    char error[128] = "";
    EXPECT_EQ(SCRIPT_Parse(c.text, &steps, error, sizeof error), -1) << c.text;
    EXPECT_STREQ(error, c.error);
    EXPECT_TRUE(steps.empty());
  }
}

// The limit is 255 characters, not bytes. 255 two-byte UTF-8 characters (510 bytes) pass, because
// they are stored as 255 single Windows-1252 bytes. A 256th character is refused, not dropped.
TEST(InputScript, TextsTooLongForAStepAreRefusedNotCut) {
  const std::string longest(255, 'x');
  std::string wide;  // 255 characters in 510 UTF-8 bytes
  for (int i = 0; i < 255; ++i) wide += "\xC3\xA4";
  struct Case {
    std::string text;
    const char* error;  // null: accepted whole
  };
  const Case cases[] = {
      {"char " + longest + "\n", nullptr},
      {"char " + wide + "\n", nullptr},
      {"shot " + longest + "\n", nullptr},
      {"close\nchar " + longest + "y\n", "line 2: char: text longer than 255 characters"},
      {"shot " + longest + ".png\n", "line 1: shot: file name longer than 255 characters"},
  };
  for (const Case& c : cases) {
    SCRIPT_Steps steps;
    char error[128] = "";
    const int result = SCRIPT_Parse(c.text.c_str(), &steps, error, sizeof error);
    if (!c.error) {
      ASSERT_EQ(result, 0) << error;
      ASSERT_EQ(steps.size(), 1u);
      // Every accepted case, including the wide one, stores exactly 255 bytes.
      EXPECT_EQ(std::strlen(steps[0].text), 255u) << c.text.substr(0, 10);
      continue;
    }
    EXPECT_EQ(result, -1) << c.text.substr(0, 10);
    EXPECT_STREQ(error, c.error);
    EXPECT_TRUE(steps.empty());
  }
}

// A single letter maps to its upper-case code and a single digit to its character. A longer number
// is taken as the code itself, but 300 is refused. f13 is not a known name.
TEST(InputScript, KeyWords) {
  EXPECT_EQ(SCRIPT_KeyCode("a"), 'A');
  EXPECT_EQ(SCRIPT_KeyCode("7"), '7');
  EXPECT_EQ(SCRIPT_KeyCode("27"), 27);
  EXPECT_EQ(SCRIPT_KeyCode("Return"), static_cast<int32_t>(VK_RETURN));
  EXPECT_EQ(SCRIPT_KeyCode("f1"), static_cast<int32_t>(VK_F1));
  EXPECT_EQ(SCRIPT_KeyCode("f13"), -1);
  EXPECT_EQ(SCRIPT_KeyCode("300"), -1);
}

// Only the first %d, with its flags, is filled (%04d with 7 gives 0007). Later conversions, %d, %s
// and %n alike, are copied as written. A result that does not fit the buffer returns -1.
TEST(ShotNames, OnlyTheFirstNumberFieldIsFilled) {
  char name[64];
  ASSERT_EQ(SHOT_FormatName("shot-%04d.png", 7, name, sizeof name), 0);
  EXPECT_STREQ(name, "shot-0007.png");
  ASSERT_EQ(SHOT_FormatName("a%d-%d%s%n.png", 12, name, sizeof name), 0);
  EXPECT_STREQ(name, "a12-%d%s%n.png");
  ASSERT_EQ(SHOT_FormatName("fixed.png", 3, name, sizeof name), 0);
  EXPECT_STREQ(name, "fixed.png");
  EXPECT_EQ(SHOT_FormatName("much-too-long-%d.png", 1, name, 8), -1);
}

TEST(Charset, Utf8AndWindows1252BothWays) {
  char out[64];
  // Two- and three-byte UTF-8 sequences that have a Windows-1252 byte each become that one byte.
  PLAT_Utf8ToCp1252("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC \xE2\x80\x9E", out, sizeof out);
  EXPECT_STREQ(out, "\xE4\xF6\xFC\xDF \x80 \x84");
  // A character with no Windows-1252 byte, and a sequence cut off at the end, each become '?'.
  PLAT_Utf8ToCp1252("\xE4\xB8\xAD \xC3", out, sizeof out);  // a CJK character and a cut sequence
  EXPECT_STREQ(out, "? ?");
  // 0x81, which Windows-1252 leaves undefined, becomes '?'.
  PLAT_Cp1252ToUtf8("\xE4\x80\x81", out, sizeof out);
  EXPECT_STREQ(out, "\xC3\xA4\xE2\x82\xAC?");
  // With 6 bytes, two 2-byte characters plus the terminator (5 bytes) fit. The third character is
  // dropped whole rather than split.
  PLAT_Cp1252ToUtf8("\xE4\xE4\xE4", out, 6);  // cut at whole characters
  EXPECT_STREQ(out, "\xC3\xA4\xC3\xA4");
}

// A headless window that runs a script; the messages it produces are collected.
class ScriptRunTest : public ::testing::Test {
 protected:
  // Selects the headless backend and clears ENGINE_SHOT, so only the test that sets it writes a
  // picture per present.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("script-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    setenv("ENGINE_VIDEO", "headless", 1);
    unsetenv("ENGINE_SHOT");
  }
  // Destroys any window still open and stops video, so the next test can create its window again.
  // It then clears the variables this fixture sets.
  void TearDown() override {
    if (PLAT_WindowGet()) PLAT_WindowDestroy(PLAT_WindowGet());
    PLAT_VideoStop();
    unsetenv("ENGINE_INPUT");
    unsetenv("ENGINE_SHOT");
    fs::remove_all(folder);
  }
  // Leaves every message to the default handling; RunToClose reads the queue directly and never
  // dispatches.
  static intptr_t Procedure(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return PLAT_DefWindowProc(window, message, wparam, lparam);
  }
  // The script path goes through ENGINE_INPUT before PLAT_WindowCreate. A broken or missing script
  // makes creation return null, so Open returns false.
  bool Open(const std::string& script) {
    std::ofstream(folder / "script.txt") << script;
    setenv("ENGINE_INPUT", (folder / "script.txt").c_str(), 1);
    window = PLAT_WindowCreate("t", Procedure, 4, 2);
    if (window) PLAT_WindowShow(window);
    return window != nullptr;
  }
  // Runs the queue until WM_CLOSE (at most 5 s) and returns the messages before it.
  std::vector<PLAT_Msg> RunToClose() {
    std::vector<PLAT_Msg> messages;
    PLAT_Msg msg{};
    // An empty peek just retries; the 5000 rounds are the only bound on the loop.
    for (int i = 0; i < 5000; ++i) {
      if (!PLAT_PeekMessage(&msg, PLAT_PM_REMOVE, 1)) continue;
      if (msg.message == WM_CLOSE) return messages;
      // Activation and paint messages from showing the window are left out, so the counts in the
      // tests match the script's steps.
      if (msg.message != WM_ACTIVATE && msg.message != WM_PAINT) messages.push_back(msg);
    }
    ADD_FAILURE() << "no close";
    return messages;
  }
  fs::path folder;
  PLAT_Window* window = nullptr;
};

TEST_F(ScriptRunTest, StepsBecomeMessagesWithProgramPixelPositions) {
  ASSERT_TRUE(Open("key a\nchar \xC3\xA4!\nmove 3 1\nclick 2 1 right\nclose\n"));
  std::vector<PLAT_Msg> got = RunToClose();
  // key a gives a down and an up; the two characters give one WM_CHAR each; move gives one
  // message; the right click gives a down and an up: 7 in all.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_EQ(got[0].wparam, static_cast<uintptr_t>('A'));
  EXPECT_EQ(got[1].message, WM_KEYUP);
  EXPECT_EQ(got[2].wparam, 0xE4u);  // ä as Windows-1252
  EXPECT_EQ(got[3].wparam, static_cast<uintptr_t>('!'));
  EXPECT_EQ(got[4].message, WM_MOUSEMOVE);
  // Script positions are program picture pixels and arrive unchanged in lparam.
  EXPECT_EQ(got[4].lparam, PLAT_MakeMousePos(3, 1));
  EXPECT_EQ(got[5].message, WM_RBUTTONDOWN);
  // The down message carries MK_RBUTTON in wparam; the up message carries the click's position.
  EXPECT_EQ(got[5].wparam, static_cast<uintptr_t>(MK_RBUTTON));
  EXPECT_EQ(got[6].message, WM_RBUTTONUP);
  EXPECT_EQ(got[6].lparam, PLAT_MakeMousePos(2, 1));
}

TEST_F(ScriptRunTest, WheelTurnsCarryTheirNotchesInTheHighWordAndThePosition) {
  ASSERT_TRUE(Open("wheel 30 40 2\nwheel 5 6 -1\nclose\n"));
  std::vector<PLAT_Msg> got = RunToClose();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_MOUSEWHEEL);
  // The notch count times WHEEL_DELTA sits in the high 16 bits of wparam and is read back signed,
  // so -1 gives -WHEEL_DELTA.
  EXPECT_EQ(static_cast<int16_t>(got[0].wparam >> 16), 2 * WHEEL_DELTA);
  EXPECT_EQ(got[0].lparam, PLAT_MakeMousePos(30, 40));
  EXPECT_EQ(static_cast<int16_t>(got[1].wparam >> 16), -WHEEL_DELTA);
  EXPECT_EQ(got[1].lparam, PLAT_MakeMousePos(5, 6));
}

TEST_F(ScriptRunTest, WaitsHoldTheFollowingSteps) {
  // Read before the window opens, so the wait is measured from no later than the script's start.
  // The uint32_t difference below still comes out right if the tick counter wraps.
  uint32_t shown = PLAT_TickCount();
  ASSERT_TRUE(Open("wait 150\nkey 65\nclose\n"));
  std::vector<PLAT_Msg> got = RunToClose();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_KEYDOWN);
  EXPECT_GE(got[0].time - shown, 150u);  // posted no earlier than the wait allows
}

TEST_F(ScriptRunTest, ShotsWriteThePresentedPicture) {
  std::string shot = (folder / "shot.png").string();
  ASSERT_TRUE(Open("frames 1\nshot " + shot + "\nclose\n"));
  PLAT_Display* display = PLAT_DisplayOpen(window, 1);
  ASSERT_NE(display, nullptr);
  // Columns 0-1 of both rows of the 4 x 2 picture.
  PLAT_SurfRect left{0, 0, 2, 2};
  PLAT_SurfaceFill(PLAT_DisplayBack(display), &left, 0xF800);
  ASSERT_EQ(PLAT_DisplayFlip(display), PLAT_SURF_OK);
  RunToClose();
  PLAT_DisplayClose(display);
  PLAT_PngImage image{};
  char error[128] = "";
  ASSERT_EQ(PLAT_PngRead(shot.c_str(), &image, error, sizeof error), 0) << error;
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  std::vector<uint8_t> row(image.pixels, image.pixels + 12);
  // First row: two pixels of 0xF800 read back as 255, 0, 0, then two pixels left at 0.
  EXPECT_EQ(row, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
  PLAT_PngFree(&image);
}

// A script with a bad line and a script file that does not exist both make PLAT_WindowCreate
// return null.
TEST_F(ScriptRunTest, ABrokenScriptStopsTheWindowFromOpening) {
  EXPECT_FALSE(Open("wait soon\n"));
  setenv("ENGINE_INPUT", (folder / "missing.txt").c_str(), 1);
  EXPECT_EQ(PLAT_WindowCreate("t", Procedure, 4, 2), nullptr);
}

// With ENGINE_SHOT set, each flip writes one PNG named from the pattern, so two flips add two
// files. The .png files are counted before and after rather than assumed absent.
TEST_F(ScriptRunTest, EveryPresentIsWrittenWithTheShotPattern) {
  setenv("ENGINE_SHOT", (folder / "f%02d.png").c_str(), 1);
  ASSERT_TRUE(Open("close\n"));
  PLAT_Display* display = PLAT_DisplayOpen(window, 1);
  ASSERT_NE(display, nullptr);
  uint32_t before = 0;
  for (const auto& entry : fs::directory_iterator(folder)) before += entry.path().extension() == ".png";
  PLAT_DisplayFlip(display);
  PLAT_DisplayFlip(display);
  PLAT_DisplayClose(display);
  uint32_t after = 0;
  for (const auto& entry : fs::directory_iterator(folder)) after += entry.path().extension() == ".png";
  EXPECT_EQ(after - before, 2u);
  // Takes the script's close, and fails the test if it never comes.
  RunToClose();
}

}  // namespace
