// Both programs run headless with input scripts: start-up and shutdown order, exit codes, the media
// box, screenshots and the memory report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "engine/common/src/snd/wav.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/platform/plat_png.h"
#include "tests/programs/process.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kStartUp = {
    "Parcelo Client",
    "Retail Version: 1.1 23-APR-1999 (build: 11,drv 25,krnl 19,api 10)",
    "MAIN: Primary init done.",
    "GFXSYS: DirectDraw object created.",
    "GFXSYS: Cooperative level set.",
    "GFXSYS: Display mode set.",
    "GFXSYS: Screens initialised.",
    "GFXSYS: Primary surface created.",
    "GFXSYS: Attached surfaces created.",
    "GFXSYS: Double buffer system ready.",
    "GFXSYS: GfxSystem 16Bit HighColor is initialized.",
    "GFXSYS: 565 mode detected.",
    "MAIN: Windows init done.",
    "MAIN: Thread init and started.",
    "MAIN: Orvix control ready.",
    "MAIN: Secondary init done.",
    "MAIN: MainThread runnning.",
    "MainProgram: Global data initialized.",
    "MainProgram: Tables generated.",
};
const Lines kEnd = {"MainThread exiting...", "MAIN got EXITING flag.", "MAIN: EXIT requested. Stop set."};
const Lines kDisplayGone = {"GFXSYS: Front screen released.", "GFXSYS: DirectDraw object released.",
                            "GFXSYS: GfxSystem removed."};

// A packet server that does not exist: nothing listens on port 1 of this machine.
const std::string kNoServer = "[connect_data]\nport=1\naddress=127.0.0.1\nkey=test\nhost=127.0.0.1\n";
const std::string kNoServerIni = "[file_ctrl]\nmedia_search=OFF\n" + kNoServer;

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The log lines of a run without the memory report and result and the message box notes.
Lines LogLines(const ProcessResult& run) {
  Lines lines;
  for (const std::string& line : run.lines) {
    if (line.rfind("MEMORY RESULT:", 0) == 0 || line.rfind("message box", 0) == 0) continue;
    if (line.find(" LEN: ") != std::string::npos) continue;
    lines.push_back(line);
  }
  return lines;
}

size_t Count(const ProcessResult& run, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(run.lines.begin(), run.lines.end(),
                                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Rows at the top of the update client's screen that its message panel never covers.
constexpr int32_t kPictureRowsAbovePanel = 240;

class ProgramTest : public ::testing::Test {
 protected:
  // An installation folder: the demo installation's files of the update client, the start picture
  // made by grotool (unless `picture` is false) and the configuration file.
  void Install(const std::filesystem::path& folder, const std::string& ini = kNoServerIni, bool picture = true) {
    std::filesystem::create_directories(folder / "gfx");
    std::filesystem::create_directories(folder / "font");
    for (const char* name : {"parcelo.txt", "version.hdr", "smpreq.bcf", "smpreq.ini", "font/font_12.bcf",
                             "font/font_12.txt"}) {
      std::filesystem::copy_file(std::filesystem::path(DEMO_FOLDER) / "parcelo" / name, folder / name);
    }
    if (picture) {
      ProcessResult made =
          RunProcess(Quote(GROTOOL) + " togro " + Quote(START_PICTURE) + " gfx/korvane.gro", folder, {});
      ASSERT_EQ(made.exitCode, 0);
    }
    std::ofstream(folder / "parcelo.ini") << ini;
  }
  // The chat client's sound library from the demo installation.
  void InstallChatSounds() {
    std::filesystem::create_directories(scratch.path() / "snd");
    std::filesystem::copy_file(std::filesystem::path(DEMO_FOLDER) / "zorbelix" / "snd" / "fx.bcf",
                               scratch.path() / "snd" / "fx.bcf");
  }
  // The chat client's whole demo folder: pictures, pages, menus, sounds, layers.
  void InstallChatDemo() {
    std::filesystem::copy(std::filesystem::path(DEMO_FOLDER) / "zorbelix", scratch.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  ProcessResult Run(const char* program, const std::string& script, std::map<std::string, std::string> env = {}) {
    std::ofstream(scratch / "script.txt") << script;
    env.emplace("ENGINE_VIDEO", "headless");
    env.emplace("ENGINE_LOG", "stderr");
    env.emplace("ENGINE_INPUT", scratch / "script.txt");
    return RunProcess(Quote(program), scratch.path(), env);
  }
  Scratch scratch;
};

// True when `lines` begins with `head` and ends with `tail`.
bool Frames(const Lines& lines, const Lines& head, const Lines& tail) {
  return lines.size() >= head.size() + tail.size() && std::equal(head.begin(), head.end(), lines.begin()) &&
         std::equal(tail.begin(), tail.end(), lines.end() - static_cast<std::ptrdiff_t>(tail.size()));
}

TEST_F(ProgramTest, EscapeEndsTheUpdateClientWithExitCode1InTheFixedOrder) {
  Install(scratch.path());
  ProcessResult run = Run(PARCELO_CLIENT, "frames 2\nkey escape\n");
  EXPECT_EQ(run.exitCode, 1);
  // The update run in between is the client's (its own end-to-end tests follow it).
  EXPECT_TRUE(Frames(LogLines(run), Join({kStartUp, {"MainProgram: FONT MANAGER ready.", "MainProgram: VIEW SYSTEM ready."}}),
                     Join({kEnd, kDisplayGone})));
  // Only the objects that live until the very end are still held when the report runs: the global
  // control object, its frame list and the log.
  Lines report;
  for (const std::string& line : run.lines) {
    if (line.find(" LEN: ") != std::string::npos) report.push_back(line);
  }
  ASSERT_EQ(report.size(), 3u);
  EXPECT_NE(report[0].find("engine/frame/src/mainstart.cpp"), std::string::npos);
  EXPECT_NE(report[1].find("engine/frame/src/glbctrl.cpp"), std::string::npos);
  EXPECT_NE(report[2].find("engine/common/src/base/log.cpp"), std::string::npos);
  EXPECT_EQ(Count(run, "MEMORY RESULT: Highest memory: "), 1u);
}

TEST_F(ProgramTest, ACloseFromTheScriptStopsTheMainThreadAndEndsWith0) {
  Install(scratch.path());
  ProcessResult run = Run(PARCELO_CLIENT, "frames 2\nclose\n");
  EXPECT_EQ(run.exitCode, 0);
  const Lines lines = LogLines(run);
  EXPECT_TRUE(Frames(lines, kStartUp, kDisplayGone));
  const auto request = std::find(lines.begin(), lines.end(), "MAIN: EXIT requested. Stop set.");
  ASSERT_NE(request, lines.end());
  EXPECT_NE(std::find(request, lines.end(), "MainThread exiting..."), lines.end());
}

TEST_F(ProgramTest, AMissingStartPictureEndsTheMainProgramAndClosesOnce) {
  Install(scratch.path(), "[file_ctrl]\n", false);
  ProcessResult run = Run(PARCELO_CLIENT, "");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(LogLines(run), Join({kStartUp, {"MainProgram: FONT MANAGER ready.", "MainProgram: VIEW SYSTEM ready.",
                                                 "Parcelo Client: Init SCREENPICTURE failed."},
                                 kEnd, kDisplayGone,
                                 {"Parcelo Client: start failed: cannot load the start picture gfx\\korvane.gro"}}));
}

TEST_F(ProgramTest, AMissingFontIsLoggedAndEndsTheMainProgram) {
  Install(scratch.path(), "[file_ctrl]\n");
  std::filesystem::remove(scratch / "font/font_12.bcf");
  ProcessResult run = Run(PARCELO_CLIENT, "");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(LogLines(run), Join({kStartUp, {"GLOBAL_CONTROL_BASE::InitFontCtrl: Cannot alloc font list."}, kEnd,
                                 kDisplayGone,
                                 {"Parcelo Client: start failed: cannot load the font font\\font_12.bcf with font\\font_12.txt"}}));
}

TEST_F(ProgramTest, AFailedStartEndsWithStatus3AndOneLineNamingItsCause) {
  // Without ENGINE_LOG, as a user runs the programs: standard error holds only the cause.
  const std::string ini = "[file_ctrl]\nmedia_search=OFF\n[connect_data]\n";
  const struct {
    const char* what;
    const char* program;
    std::string ini;             // empty: no parcelo.ini
    const char* removed;         // a file of the installation taken away, or ""
    bool picture;
    std::string line;
  } cases[] = {
      {"no parcelo.ini", PARCELO_CLIENT, "", "", true,
       "Parcelo Client: start failed: cannot read the server address from parcelo.ini: the file is missing or unreadable"},
      {"bad port", PARCELO_CLIENT, ini + "port=70000\naddress=127.0.0.1\nkey=k\nhost=h\n", "", true,
       "Parcelo Client: start failed: cannot read the server address from parcelo.ini: bad port"},
      {"bad address", PARCELO_CLIENT, ini + "port=7071\naddress=1.2.3\nkey=k\nhost=h\n", "", true,
       "Parcelo Client: start failed: cannot read the server address from parcelo.ini: bad address"},
      {"no key", PARCELO_CLIENT, ini + "port=7071\naddress=127.0.0.1\nhost=h\n", "", true,
       "Parcelo Client: start failed: cannot read the server address from parcelo.ini: [connect_data] key is missing"},
      {"no version header", PARCELO_CLIENT, kNoServerIni, "version.hdr", true,
       "Parcelo Client: start failed: cannot load the version header version.hdr"},
      {"no text library", PARCELO_CLIENT, kNoServerIni, "parcelo.txt", true,
       "Parcelo Client: start failed: cannot load the text library parcelo.txt"},
      {"no font", PARCELO_CLIENT, kNoServerIni, "font/font_12.txt", true,
       "Parcelo Client: start failed: cannot load the font font\\font_12.bcf with font\\font_12.txt"},
      {"no start picture", PARCELO_CLIENT, kNoServerIni, "", false,
       "Parcelo Client: start failed: cannot load the start picture gfx\\korvane.gro"},
      {"chat client without a window", ZORBELIX_CLIENT, kNoServerIni, "", true,
       "Zorbelix Client: start failed: cannot open the window"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = scratch.path() / ("case" + std::to_string(number++));
    Install(folder, c.ini, c.picture);
    if (c.ini.empty()) std::filesystem::remove(folder / "parcelo.ini");
    if (*c.removed) std::filesystem::remove(folder / c.removed);
    // The chat client's window cannot open on an input script it cannot read.
    const std::string script = std::string(c.program) == ZORBELIX_CLIENT ? "wait forever\n" : "";
    std::ofstream(folder / "script.txt") << script;
    const ProcessResult run = RunProcess(
        Quote(c.program), folder,
        {{"ENGINE_VIDEO", "headless"}, {"ENGINE_LOG", ""}, {"ENGINE_INPUT", (folder / "script.txt").string()}}, 30);
    EXPECT_EQ(3, run.exitCode);
    // A script that cannot be read is named by its own line before.
    ASSERT_EQ(script.empty() ? 1u : 2u, run.lines.size());
    EXPECT_EQ(c.line, run.lines.back());
    EXPECT_FALSE(std::filesystem::exists(folder / "LOGFILE.TXT"));
  }
}

TEST_F(ProgramTest, CancelInTheMediaBoxEndsWithoutAWindow) {
  std::ofstream(scratch / "parcelo.ini") << "[file_ctrl]\nmedia_search=ON\n";
  ProcessResult run = Run(PARCELO_CLIENT, "", {{"ENGINE_MSGBOX", "retry,retry,cancel"},
                                               {"ENGINE_DRIVES", "D=" + (scratch / "no-cd")}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Count(run, "message box \"CD nicht gefunden!\": Bitte legen Sie die CD ein. -> retry"), 2u);
  EXPECT_EQ(Count(run, "message box \"CD nicht gefunden!\": Bitte legen Sie die CD ein. -> cancel"), 1u);
  EXPECT_EQ(Count(run, "MAIN: Primary init done."), 0u);
  EXPECT_EQ(Count(run, "GFXSYS:"), 0u);
}

TEST_F(ProgramTest, TheCdIsFoundOnADriveAndItsPictureShown) {
  // The working folder has only the configuration file and the version header of the installation;
  // the data files are on the "CD" in drive E:.
  Install(scratch.path() / "cd");
  std::ofstream(scratch / "parcelo.ini") << "[file_ctrl]\nmedia_search=ON\n" << kNoServer;
  std::filesystem::copy_file(scratch.path() / "cd" / "version.hdr", scratch.path() / "version.hdr");
  std::string shot = scratch / "shot.png";
  ProcessResult run = Run(PARCELO_CLIENT, "frames 2\nshot " + shot + "\nclose\n",
                          {{"ENGINE_MSGBOX", "cancel"}, {"ENGINE_DRIVES", "E=" + (scratch / "cd")}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Count(run, "message box"), 0u);
  EXPECT_EQ(Count(run, "Parcelo Client: Init SCREENPICTURE failed."), 0u);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

// Reads a PNG picture as RGB bytes.
std::vector<uint8_t> Pixels(const std::string& path, int32_t* width, int32_t* height) {
  PLAT_PngImage image{};
  char error[128] = "";
  EXPECT_EQ(PLAT_PngRead(path.c_str(), &image, error, sizeof error), 0) << path << ": " << error;
  std::vector<uint8_t> rgb(image.pixels, image.pixels + static_cast<size_t>(image.width) * image.height * 3);
  *width = image.width;
  *height = image.height;
  PLAT_PngFree(&image);
  return rgb;
}

TEST_F(ProgramTest, TheHeadlessScreenshotOfTheStartPictureEqualsThePicture) {
  Install(scratch.path());
  ProcessResult run = Run(PARCELO_CLIENT, "frames 2\nshot start.png\nkey escape\n");
  EXPECT_EQ(run.exitCode, 1);
  int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  std::vector<uint8_t> shot = Pixels(scratch / "start.png", &w1, &h1);
  std::vector<uint8_t> picture = Pixels(START_PICTURE, &w2, &h2);
  EXPECT_EQ(w1, 640);
  EXPECT_EQ(h1, 480);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(h1, h2);
  // The client's message panel covers the lower part of the screen as soon as its first line is shown,
  // which may already be the case at the shot; the rows above it always show the start picture alone.
  const size_t upper = static_cast<size_t>(kPictureRowsAbovePanel) * static_cast<size_t>(w2) * 3;
  ASSERT_GE(shot.size(), upper);
  ASSERT_GE(picture.size(), upper);
  EXPECT_TRUE(std::equal(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(upper), shot.begin()))
      << "the screenshot differs from the start picture";
}

// On an X server without a window manager nobody resizes the window: the full-screen window must
// be made as large as the screen by the program itself, or most of the picture is cut off.
TEST_F(ProgramTest, OnAnXServerWithoutWindowManagerTheFullScreenWindowCoversTheScreen) {
  if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0) {
    GTEST_SKIP() << "Xvfb and xwininfo are not installed";
  }
  Install(scratch.path());
  // Xvfb picks a free display and names it on descriptor 3; the window's size is read from the
  // root window's children until it is the screen's, for 10 s at most.
  const std::string script =
      "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null & server=$!\n"
      "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done\n"
      "export DISPLAY=:$(cat display.txt)\n"
      "timeout 30 " + Quote(PARCELO_CLIENT) + " 2>/dev/null & client=$!\n"
      "for i in $(seq 100); do\n"
      "  size=$(xwininfo -root -children 2>/dev/null | sed -n 's/.*\"Parcelo Client\".* \\([0-9]*x[0-9]*\\)+.*/\\1/p')\n"
      "  [ \"$size\" = 1024x768 ] && break; sleep 0.1\n"
      "done\n"
      "echo \"window $size\" >&2\n"
      "kill $client $server; wait\n";
  std::ofstream(scratch / "x11.sh") << script;
  const ProcessResult run = RunProcess("sh x11.sh", scratch.path(), {{"ENGINE_AUDIO", "null"}}, 60);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ("window 1024x768", run.lines.back());
}

TEST_F(ProgramTest, OnA555DisplayThePictureIsConvertedOnce) {
  Install(scratch.path());
  ProcessResult run = Run(PARCELO_CLIENT, "frames 2\nshot start.png\nclose\n", {{"ENGINE_PIXEL", "555"}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Count(run, "GFXSYS: 555 mode detected."), 1u);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> shot = Pixels(scratch / "start.png", &w, &h);
  std::vector<uint8_t> picture = Pixels(START_PICTURE, &w, &h);
  ASSERT_EQ(shot.size(), picture.size());
  // Each pixel above the client's message panel is the picture's 565 value converted to 555, shown
  // with 5 bits per channel.
  const size_t upper = static_cast<size_t>(kPictureRowsAbovePanel) * static_cast<size_t>(w) * 3;
  ASSERT_GE(picture.size(), upper);
  for (size_t i = 0; i < upper; i += 3) {
    uint16_t stored = GFX_PaletteTo565(picture[i], picture[i + 1], picture[i + 2]);
    uint16_t shown = GFX_Pixel565To555(stored);
    uint8_t green = static_cast<uint8_t>(((shown >> 5) & 31) << 3 | ((shown >> 5) & 31) >> 2);
    ASSERT_EQ(shot[i], picture[i]) << i;
    ASSERT_EQ(shot[i + 1], green) << i;
    ASSERT_EQ(shot[i + 2], picture[i + 2]) << i;
  }
}

TEST_F(ProgramTest, TheChatClientShowsItsPicturesAndEndsOnEscape) {
  InstallChatDemo();
  // The intro pictures last five seconds; Escape on the start page then ends the program.
  ProcessResult run = Run(ZORBELIX_CLIENT, "wait 5800\nkey escape\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Count(run, "GfxLib found"), 1u);
  Lines lines = LogLines(run);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Zorbelix Client");
  EXPECT_EQ(Count(run, "Retail Version: 1.1 15-MAR-2000 (build: 20,drv 26,krnl 19,api 10)"), 1u);
  EXPECT_EQ(Count(run, "MainThread exiting..."), 1u);
  EXPECT_EQ(Count(run, "MAIN got EXITING flag."), 1u);
  EXPECT_EQ(Count(run, "MainProgram: VIEW SYSTEM ready."), 1u);
  // Plain memory mode: nothing is tracked, so the report is empty and the result reads zeros.
  EXPECT_EQ(Count(run, "MEMORY RESULT: Highest memory: 0, GetMem 0 <--> 0 FreeMem"), 1u);
}

TEST_F(ProgramTest, TheChatClientMakesItsSoundControlAfterTheCallbacksAndLoopsTheStartSound) {
  InstallChatDemo();
  const std::filesystem::path mix = scratch / "mix.wav";
  // The start sound loops from the end of the intro pictures (five seconds) on.
  ProcessResult run = Run(ZORBELIX_CLIENT, "wait 7000\nclose\n", {{"ENGINE_AUDIO", mix.string()}});
  EXPECT_EQ(run.exitCode, 0);
  const Lines sound = {"MAIN: Orvix control ready.",
                       "GLOBAL_CONTROL_BASE: SOUND initializing...",
                       "SOMA: \"Initializing...\"",
                       "SOMA: \"...initialized.\"",
                       "GLOBAL_CONTROL_BASE: SOUND ctrl initialized.",
                       "GLOBAL_CONTROL_BASE: SOUND ready.",
                       "MAIN: Secondary init done."};
  const Lines lines = LogLines(run);
  EXPECT_NE(std::search(lines.begin(), lines.end(), sound.begin(), sound.end()), lines.end());
  EXPECT_EQ(Count(run, "GLOBAL_CONTROL_BASE: SOUND lib not found."), 0u);
  // The null device's mix: the start sound (sample 7, a soft chord at full volume) from the start
  // page to the close, well above silence and below full scale.
  std::ifstream in(mix, std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SNDPCM_BLOCK pcm{};
  ASSERT_EQ(WAV_Parse(image.data(), static_cast<uint32_t>(image.size()), &pcm), 0);
  const uint32_t frames = pcm.length / 4;
  ASSERT_GE(frames, 44100u * 6) << "the mix runs at least until the close";
  // The loudest quarter second after the intro: the start page's loop, before the close stops it.
  const uint32_t window = 44100 / 4;
  double rms = 0;
  int32_t peak = 0;
  for (uint32_t from = 44100 * 5; from + window <= frames; from += 44100 / 10) {
    double sum = 0;
    for (uint32_t i = from; i < from + window; ++i) {
      const auto left = static_cast<int16_t>(pcm.data[i * 4] | pcm.data[i * 4 + 1] << 8);
      sum += static_cast<double>(left) * left;
      peak = std::max<int32_t>(peak, std::abs(left));
    }
    rms = std::max(rms, std::sqrt(sum / window) / 32768);
  }
  EXPECT_GT(rms, 0.02);
  EXPECT_LT(peak, 32768 / 2) << "a sensible loudness";
}

TEST_F(ProgramTest, TheChatClientEndsWithoutItsStartMenuLibraryAsAFailedStart) {
  InstallChatDemo();
  std::filesystem::remove(scratch.path() / "gfx" / "zorbmenu.bcf");
  ProcessResult run = Run(ZORBELIX_CLIENT, "wait 5800\nkey escape\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(Count(run, "GfxLib not found"), 1u);
  EXPECT_EQ(Count(run, "Zorbelix Client: start failed: the start pages or a visit could not be set up (see the log)"), 1u);
}

TEST_F(ProgramTest, TheChatClientEndsWithoutItsSoundLibraryAsAFailedStart) {
  ProcessResult run = Run(ZORBELIX_CLIENT, "frames 2\nkey escape\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(Count(run, "Zorbelix Client: start failed: cannot load the sound library snd\\fx.bcf"), 1u);
  EXPECT_EQ(Count(run, "LoadLibSNDFX: Cannot load FCFLIB_SNDBUF."), 1u);
  EXPECT_EQ(Count(run, "GLOBAL_CONTROL_BASE: SOUND lib not found."), 1u);
  EXPECT_EQ(Count(run, "MainThread exiting..."), 1u);
}

TEST_F(ProgramTest, ABrokenInputScriptFailsTheWindowStartUp) {
  Install(scratch.path());
  ProcessResult run = Run(PARCELO_CLIENT, "wait forever\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(Count(run, "Parcelo Client: start failed: cannot open the window"), 1u);
  EXPECT_EQ(Count(run, "ENGINE_INPUT: "), 1u);
  EXPECT_EQ(Count(run, "MAIN: Windows init failed."), 1u);
  EXPECT_EQ(Count(run, "MAIN: MainThread runnning."), 0u);
}

}  // namespace
