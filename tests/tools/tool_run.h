// Runs a tool program through the shell with its output caught in files of a scratch folder.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/pack/scratch_folder.h"

struct ToolResult {
  int status;          // the program's exit status
  std::string out;     // what it wrote to stdout
  std::string err;     // what it wrote to stderr
};

// A scratch folder for one test that runs tools.
class ToolTest : public testing::Test, public ScratchFolder {
 protected:
  // Runs `program` with the arguments (each quoted for the shell).
  ToolResult Run(const char* program, std::initializer_list<std::string> args) const {
    return Run(program, std::vector<std::string>(args));
  }
  ToolResult Run(const char* program, const std::vector<std::string>& args) const {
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
};
