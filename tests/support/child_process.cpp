// Child processes for tests and benchmarks.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                           STREAMS streams) {
  // Everything the child needs is made before the fork: between fork and exec it may only make
  // async-signal-safe calls, as another thread may hold the allocator's lock at the fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  // Both pipe ends close at exec. The dup2 copies lose that flag, so fds 1 and 2 stay open in the
  // program. If pipe2 fails, pid_ stays -1 and Running() is false.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 2);
    if (streams == STREAMS::STDOUT_AND_STDERR) dup2(fds[1], 1);
    // 126 means the folder change failed and 127 means exec failed. _exit skips the atexit
    // handlers and the stdio buffers copied from the parent.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent's write end is closed so that the reader meets end of file once every process
  // holding the pipe has ended.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // The thread owns the read end. A line longer than 1023 bytes arrives as several lines.
  reader_ = std::thread([this, fd = fds[0]] {
    std::FILE* in = fdopen(fd, "r");
    char line[1024];
    while (in && std::fgets(line, sizeof line, in)) {
      line[std::strcspn(line, "\n")] = '\0';
      std::lock_guard<std::mutex> guard(mutex_);
      lines_.emplace_back(line);
    }
    if (in) std::fclose(in);
    // Set after fclose, so Wait can tell when every line has been stored.
    readAll_ = true;
  });
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    // The child is killed first because join would block until the pipe's writers are gone.
    Signal(SIGKILL);
    Wait(std::chrono::seconds(10));
  }
  if (reader_.joinable()) reader_.join();
}

// Each poll, every 10 ms, searches all stored lines from the start, so a line read before this
// call also matches.
std::string ChildProcess::WaitForLine(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos) return line;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

std::vector<std::string> ChildProcess::Lines() {
  std::lock_guard<std::mutex> guard(mutex_);
  return lines_;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Polls waitpid without blocking. Once the child is reaped, ended_ makes later calls return the
  // stored status at once.
  while (!ended_ && pid_ > 0) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      // The output reaches its end once every process holding it open ended (a child's own
      // children may keep it a while; Lines() then has what arrived).
      const auto outputEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!readAll_ && std::chrono::steady_clock::now() < outputEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      break;
    }
    // The deadline is checked after a poll, so a zero timeout still polls once.
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

long ChildProcess::StatusKiB(const char* key) const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(status, line);) {
    // For "VmRSS:    5120 kB", atol skips the spaces and stops at " kB", giving 5120. Once the
    // child is reaped the file is gone, and the result is 0.
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return 0;
}
