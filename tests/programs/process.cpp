// Process runs through the shell.
#include "tests/programs/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // Each embedded quote becomes '\'' (close, escaped quote, reopen). For example, it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProcessResult RunProcess(const std::string& command, const std::filesystem::path& folder,
                         const std::map<std::string, std::string>& env, int timeoutSeconds) {
  std::filesystem::path errors = folder / ".stderr";
  std::filesystem::path code = folder / ".exitcode";
  // No display and no sound device unless a test names one.
  std::string line = "cd " + Quote(folder.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY ENGINE_AUDIO=null";
  for (const auto& [name, value] : env) line += " " + Quote(name + "=" + value);
  // Standard output is discarded and standard error is kept in a file. The exit code goes to a
  // file because std::system reports the shell's status, not the program's.
  line += " timeout -s KILL " + std::to_string(timeoutSeconds) + " " + command + " 2>" + Quote(errors.string()) +
          " >/dev/null; echo $? >" + Quote(code.string());
  ProcessResult result;
  // If the shell line itself fails, the result keeps exitCode -1 and no lines.
  if (std::system(line.c_str()) != 0) return result;
  std::ifstream(code) >> result.exitCode;
  // timeout -s KILL makes the status 128 + 9 when it had to kill the program.
  if (result.exitCode == 137) result.exitCode = -1;  // killed by the time-out
  std::ifstream in(errors);
  for (std::string text; std::getline(in, text);) {
    // A trailing carriage return is dropped so lines compare equal to the expected texts.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    result.lines.push_back(text);
  }
  std::filesystem::remove(errors);
  std::filesystem::remove(code);
  return result;
}

Scratch::Scratch() {
  // The counter keeps folders apart when one test makes several scratch folders.
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  path_ = std::filesystem::temp_directory_path() /
          ("programs-" + std::string(info ? info->name() : "test") + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

Scratch::~Scratch() { std::filesystem::remove_all(path_); }
