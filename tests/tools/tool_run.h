// Runs a tool program through the shell with its output caught in files of a scratch folder.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

struct ToolResult {
  int status;          // the program's exit status
  std::string out;     // what it wrote to stdout
  std::string err;     // what it wrote to stderr
};

// A scratch folder for one test, removed afterwards, with helpers to write and read its files.
class ToolTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tool_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // Runs `program` with the arguments (each quoted for the shell).
  ToolResult Run(const char* program, std::initializer_list<std::string> args) const {
    std::string command = Quote(program);
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(Path("tool.out")) + " 2>" + Quote(Path("tool.err")) + "; echo $? >" + Quote(Path("tool.rc"));
    EXPECT_EQ(0, std::system(command.c_str()));
    return ToolResult{std::atoi(Read("tool.rc").c_str()), Read("tool.out"), Read("tool.err")};
  }

 private:
  static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  std::filesystem::path dir_;
};
