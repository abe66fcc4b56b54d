// Runs a program as a process through the shell, with environment settings, in a folder, and
// collects its exit code and its standard error output.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;               // -1 when the program did not end by itself in time
  std::vector<std::string> lines;  // standard error, one entry per line
};

// Runs `command` (program and arguments, already quoted) in `folder` with the settings `env`,
// ended after `timeoutSeconds`.
ProcessResult RunProcess(const std::string& command, const std::filesystem::path& folder,
                         const std::map<std::string, std::string>& env, int timeoutSeconds = 60);
// Quotes a text for the shell.
std::string Quote(const std::string& text);
// A fresh scratch folder for the running test, removed at the end.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
