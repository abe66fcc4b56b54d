// The page flow end to end: page_probe run headless in a scratch copy of the demo installation with
// an input script; its visit runner prints the request each visit got (the password by its length).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/plat_png.h"

namespace fs = std::filesystem;

namespace {

// The intro pictures take five seconds; the start page follows.
constexpr const char* kAfterIntro = "frames 3\nwait 5600\nframes 2\n";

class PageFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder = fs::temp_directory_path() / ("pageflow-" + std::to_string(stamp));
    fs::create_directories(folder);
    const fs::path demo = fs::path(DEMO_FOLDER) / "zorbelix";
    for (const char* part : {"font", "gfx", "snd", "hobbies.ini"}) fs::create_symlink(demo / part, folder / part);
    fs::copy_file(demo / "zorbel.ini", folder / "zorbel.ini");
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the probe with `script` and the extra `environment` settings; what it printed.
  std::string Run(const std::string& script, const std::string& environment = "") {
    const std::string scriptPath = (folder / "input.txt").string();
    const std::string outPath = (folder / "out.txt").string();
    std::ofstream(scriptPath) << kAfterIntro << script;
    const std::string command = "cd '" + folder.string() + "' && " + environment + " ENGINE_VIDEO=headless ENGINE_AUDIO=null ENGINE_INPUT='" +
                                scriptPath + "' timeout 120 '" + PAGE_PROBE + "' >'" + outPath + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(outPath);
    std::stringstream text;
    text << out.rdbuf();
    return text.str();
  }

  std::string Shot(const char* name) const { return (folder / name).string(); }

  fs::path folder;
};

// The red, green and blue of one pixel of a screenshot.
struct Rgb {
  int r, g, b;
};
Rgb PixelOf(const std::string& png, int x, int y) {
  PLAT_PngImage image{};
  char error[128];
  if (PLAT_PngRead(png.c_str(), &image, error, sizeof error) != 0 || image.kind != PLAT_PNG_RGB ||
      image.width != 800 || image.height != 600) {
    ADD_FAILURE() << "no 800 x 600 screenshot " << png;
    return {-1, -1, -1};
  }
  const uint8_t* p = image.pixels + 3 * (y * image.width + x);
  const Rgb rgb{p[0], p[1], p[2]};
  PLAT_PngFree(&image);
  return rgb;
}
bool IsFocusOrange(Rgb c) { return c.r > 220 && c.g > 120 && c.g < 200 && c.b < 80; }

TEST_F(PageFlowTest, RegistrationThroughEveryPageHandsOnTheChoices) {
  const std::string out = Run(
      "click 180 270\nwait 600\n"                                            // start page: Anmelden
      "click 213 140\nwait 150\nclick 213 140\nclick 304 379\nclick 213 334\n"  // hair 2, left arm 1, body 1
      "click 640 80\nwait 300\nshot " + Shot("look.png") + "\n"             // woman
      "click 440 500\nwait 600\n"                                            // continue
      "click 250 300\nclick 500 287\n"                                       // box 3 takes entry 6
      "click 520 385\nclick 520 385\nclick 250 375\nclick 500 197\n"         // scrolled by 2: box 4 takes entry 2
      "wait 300\nshot " + Shot("hobbies.png") + "\n"
      "click 150 470\nwait 600\n"                                            // continue
      "char Kiel\nkey down\nchar anna @zorbel.de\nwait 200\nshot " + Shot("person.png") + "\n"
      "click 690 470\nwait 600\n"                                            // back to the hobbies
      "click 150 470\nwait 600\n"                                            // and on again
      "click 150 470\nwait 600\n"                                            // person info: continue
      "key down\nchar anna\nkey down\nchar geheim\nwait 200\nshot " + Shot("login.png") + "\n"
      "click 140 460\nwait 800\n"                                            // login: continue
      "key escape\nwait 500\n");                                             // start page: quit
  EXPECT_NE(out.find("visit first=1 login=anna server=demo.zorbel password=6 look=2,1,0,1,2 hobbies=0,1,6,2 "
                     "town=Kiel email=anna@zorbel.de\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("flow ended 0"), std::string::npos) << out;
  EXPECT_EQ(out.find("geheim"), std::string::npos);
  // "connect.set": name and server as typed, the password field zeros.
  std::ifstream set(folder / "connect.set", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(set)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 131u);
  EXPECT_STREQ(bytes.c_str(), "anna");
  EXPECT_EQ(bytes.substr(33, 33), std::string(33, '\0'));
  EXPECT_STREQ(bytes.c_str() + 66, "demo.zorbel");
  // The active line has the focus frame, the others not: the password line on the login page,
  // the e-mail line on the person info page.
  EXPECT_TRUE(IsFocusOrange(PixelOf(Shot("login.png"), 338, 392)));
  EXPECT_FALSE(IsFocusOrange(PixelOf(Shot("login.png"), 338, 234)));
  EXPECT_TRUE(IsFocusOrange(PixelOf(Shot("person.png"), 338, 391)));
  EXPECT_FALSE(IsFocusOrange(PixelOf(Shot("person.png"), 338, 314)));
  // The hobby page marks the chosen box (the fourth) with the highlight picture.
  EXPECT_TRUE(IsFocusOrange(PixelOf(Shot("hobbies.png"), 144, 375)));
  EXPECT_FALSE(IsFocusOrange(PixelOf(Shot("hobbies.png"), 144, 155)));
}

TEST_F(PageFlowTest, LoginStartsFromConnectSetBackReturnsToTheStartPageAndTheHobbyWindowAnswers) {
  char record[131] = {};
  std::strcpy(record, "bernd");
  std::strcpy(record + 66, "srv.zorbel");
  std::ofstream(folder / "connect.set", std::ios::binary).write(record, sizeof record);
  const std::string out = Run(
      "click 400 200\nwait 600\nclick 640 460\nwait 600\n"              // login page, back
      "click 400 200\nwait 600\nclick 400 392\nchar pw\nwait 200\n"     // login page again, password line
      "click 140 460\nwait 800\n"                                       // continue
      "click 250 300\nclick 500 272\nwait 300\nshot " + Shot("window.png") + "\n"  // hobby window: box 3 takes 5
      "click 690 470\nwait 300\n"                                      // cancel
      "key escape\nwait 500\n",
      "PAGE_PROBE_WINDOW=1");
  EXPECT_NE(out.find("visit first=0 login=bernd server=srv.zorbel password=2 look=0,0,0,0,0 hobbies=0,0,0,0 town= "
                     "email=\n"),
            std::string::npos)
      << out;
  // The hobby window during the visit: the chosen box and the cancel button's answer.
  EXPECT_NE(out.find("window 1 hobbies=0,0,5,0\n"), std::string::npos) << out;
  EXPECT_TRUE(IsFocusOrange(PixelOf(Shot("window.png"), 144, 300)));
  EXPECT_NE(out.find("flow ended 0"), std::string::npos) << out;
}

}  // namespace
