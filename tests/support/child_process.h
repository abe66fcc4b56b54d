// A program run as a child process for tests and benchmarks: started with its arguments, its
// standard error (and on request its standard output) read line by line on a thread of its own, its
// memory read from /proc, ended with SIGTERM or SIGKILL.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
 public:
  // Which output streams become the lines read.
  enum class STREAMS { STDERR, STDOUT_AND_STDERR };

  // Starts `program` with `args` in `folder` (empty: the current one); Running() tells whether it did.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& folder = "",
               STREAMS streams = STREAMS::STDERR);
  // Kills a child that still runs and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Running() const { return pid_ > 0 && !ended_; }
  // The process ID (-1 when it did not start).
  pid_t Pid() const { return pid_; }
  // Waits up to `timeout` for a line of standard error containing `text`; that line, or "".
  std::string WaitForLine(const std::string& text, std::chrono::milliseconds timeout);
  // The lines read so far.
  std::vector<std::string> Lines();
  // Waits up to `timeout` for the end and for the last lines it wrote; the exit status, or -1 (still
  // running, or ended by a signal).
  int Wait(std::chrono::milliseconds timeout);
  // Sends a signal (SIGTERM, SIGKILL, ...).
  void Signal(int signal);
  // A value of /proc/PID/status in KiB, such as "VmRSS" or "VmHWM"; 0 when unknown.
  long StatusKiB(const char* key) const;

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::thread reader_;
  std::atomic<bool> readAll_{false};  // the reader met the end of the output
  std::mutex mutex_;
  std::vector<std::string> lines_;
};
