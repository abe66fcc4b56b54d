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
    for (const char* part : {"font", "gfx", "snd", "hobbies.ini", "qrreq2.ini"}) fs::create_symlink(demo / part, folder / part);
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
                     "town=Kiel email=anna@zorbel.de set=\n"),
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
                     "email= set=bernd\n"),
            std::string::npos)
      << out;
  // The hobby window during the visit: the chosen box and the cancel button's answer.
  EXPECT_NE(out.find("window 1 hobbies=0,0,5,0\n"), std::string::npos) << out;
  EXPECT_TRUE(IsFocusOrange(PixelOf(Shot("window.png"), 144, 300)));
  EXPECT_NE(out.find("flow ended 0"), std::string::npos) << out;
}

// Whether the message window covers (360, 300): the page under it is drawn again after it closed.
bool Differs(Rgb a, Rgb b) { return a.r != b.r || a.g != b.g || a.b != b.b; }

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ConnectSetName(const fs::path& folder) { return FileText(folder / "connect.set").c_str(); }

TEST_F(PageFlowTest, ARefusedLoginShowsTheReasonOnTheLoginPageWithTheEntriesKeptAndRemembersNothing) {
  char record[131] = {};
  std::strcpy(record, "bernd");
  std::strcpy(record + 66, "srv.zorbel");
  std::ofstream(folder / "connect.set", std::ios::binary).write(record, sizeof record);
  const std::string out = Run(
      "click 400 200\nwait 600\n"                                          // login page
      "click 400 314\nkey delete\nchar neu\nclick 400 392\nchar pw\n"      // name "neu", password "pw"
      "click 140 460\nwait 800\n"                                          // continue: the server refuses
      "shot " + Shot("refused.png") + "\n"
      "char x\nclick 140 460\nwait 300\n"                                  // the window takes no other input
      "click 340 385\nwait 300\nshot " + Shot("closed.png") + "\n"         // its button closes it
      "click 140 460\nwait 800\n"                                          // continue: accepted this time
      "key escape\nwait 500\n",
      "PAGE_PROBE_ENDS=refused,left ENGINE_LOG='" + (folder / "log.txt").string() + "'");
  const std::string visit =
      "visit first=0 login=neu server=srv.zorbel password=2 look=0,0,0,0,0 hobbies=0,0,0,0 town= email= ";
  EXPECT_NE(out.find(visit + "set=bernd\n" + visit + "set=bernd\n"), std::string::npos)
      << "the same entries twice, the refused name not remembered\n" << out;
  EXPECT_NE(out.find("flow ended 0"), std::string::npos) << out;
  EXPECT_EQ(ConnectSetName(folder), "neu") << "the accepted name is remembered";
  const std::string log = FileText(folder / "log.txt");
  EXPECT_NE(log.find("PAGE: Message: Login nicht m\xC3\xB6glich!"), std::string::npos) << log;
  EXPECT_NE(log.find("PAGE: Message: Username schon vorhanden!"), std::string::npos);
  EXPECT_TRUE(Differs(PixelOf(Shot("refused.png"), 360, 300), PixelOf(Shot("closed.png"), 360, 300)));
}

TEST_F(PageFlowTest, ARefusedRegistrationComesBackToItsLoginPageWithLookHobbiesAndTownKept) {
  const std::string out = Run(
      "click 180 270\nwait 600\n"                                          // start page: Anmelden
      "click 213 140\nwait 150\nclick 640 80\nwait 150\n"                  // hair 1, woman
      "click 440 500\nwait 600\n"                                          // continue
      "click 250 300\nclick 500 287\nwait 150\n"                           // box 3 takes entry 6
      "click 150 470\nwait 600\n"                                          // continue
      "char Kiel\nwait 150\nclick 150 470\nwait 600\n"                     // person info: continue
      "key down\nchar anna\nkey down\nchar geheim\nclick 140 460\nwait 800\n"  // login: refused
      "key return\nwait 300\n"                                             // Enter closes the window
      "click 690 470\nwait 600\nclick 690 470\nwait 600\n"                 // back to the hobbies
      "click 150 470\nwait 600\nclick 150 470\nwait 600\n"                 // and on to the login page again
      "click 400 314\nchar 2\nclick 140 460\nwait 800\n"                   // name "anna2": accepted
      "key escape\nwait 500\n",
      "PAGE_PROBE_ENDS=refused,left");
  const std::string choices = "password=6 look=1,0,0,0,2 hobbies=0,1,6,3 town=Kiel email= ";
  EXPECT_NE(out.find("visit first=1 login=anna server=demo.zorbel " + choices + "set=\n"), std::string::npos) << out;
  EXPECT_NE(out.find("visit first=1 login=anna2 server=demo.zorbel " + choices + "set=\n"), std::string::npos) << out;
  EXPECT_NE(out.find("flow ended 0"), std::string::npos) << out;
  EXPECT_EQ(ConnectSetName(folder), "anna2");
}

TEST_F(PageFlowTest, AVisitEndedByTheServerShowsWhyOnTheStartPage) {
  const std::string out = Run(
      "click 400 200\nwait 600\nclick 400 314\nchar carl\nclick 140 460\nwait 800\n"  // login, visit dropped
      "shot " + Shot("dropped.png") + "\n"
      "key escape\nwait 300\nshot " + Shot("start.png") + "\n"             // Escape closes only the window
      "key escape\nwait 500\n",                                            // and then ends the program
      "PAGE_PROBE_ENDS=dropped ENGINE_LOG='" + (folder / "log.txt").string() + "'");
  EXPECT_NE(out.find("visit first=0 login=carl"), std::string::npos) << out;
  EXPECT_NE(out.find("flow ended 0"), std::string::npos) << out;
  const std::string log = FileText(folder / "log.txt");
  EXPECT_NE(log.find("PAGE: Message: Verbindung beendet"), std::string::npos) << log;
  EXPECT_NE(log.find("PAGE: Message: Du wurdest von einem Moderator hinausgeworfen."), std::string::npos);
  EXPECT_TRUE(Differs(PixelOf(Shot("dropped.png"), 360, 300), PixelOf(Shot("start.png"), 360, 300)));
  EXPECT_EQ(ConnectSetName(folder), "carl") << "a login the server accepted is remembered";
}

}  // namespace
