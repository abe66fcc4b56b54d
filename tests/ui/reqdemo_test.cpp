// The requester in a program of its own, run headless with an input script: it shows, answers with
// the clicked button and ends without an answer on Escape.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/ui/screen_fixture.h"

namespace {

class ReqdemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per run: the normal and the sanitizer build may run their tests at the same time.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder = std::filesystem::temp_directory_path() /
             ("reqdemo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(stamp));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Runs the program in the demo installation with `script`; its exit code.
  int Run(const std::string& script) {
    const std::string scriptPath = (folder / "input.txt").string();
    const std::string rcPath = (folder / "rc.txt").string();
    std::ofstream(scriptPath) << script;
    const std::string command = "cd '" + std::string(DEMO_FOLDER) + "/parcelo' && ENGINE_VIDEO=headless ENGINE_INPUT='" +
                                scriptPath + "' '" + REQDEMO + "' >/dev/null 2>&1; echo $? >'" + rcPath + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream rc(rcPath);
    int code = -1;
    rc >> code;
    return code;
  }

  std::filesystem::path folder;
};

TEST_F(ReqdemoTest, TheRequesterShowsAndAnswersWithTheClickedButton) {
  const std::string shot = (folder / "shot.png").string();
  EXPECT_EQ(Run("frames 2\nshot " + shot + "\nclick 413 316\n"), 1);
  RGB_PICTURE picture = ReadPicture(shot);
  ASSERT_EQ(picture.width, 640);
  // The same picture as the requester drawn inside the test program, with the same tolerance.
  ExpectLikeReference(picture, "requester.png", {{163, 15}, {198, 15}, {215, 15}, {232, 15}}, 600);
  EXPECT_EQ(Run("frames 2\nclick 226 316\n"), 0);
}

TEST_F(ReqdemoTest, EscapeEndsWithoutAnAnswer) { EXPECT_EQ(Run("frames 2\nkey escape\n"), 9); }

}  // namespace
