// PASSWORD_WORKERS: Argon2id hashing and checking on a few worker threads, so that a storm of
// registrations and logins never holds up the main thread (one hash at the default cost takes a
// noticeable part of a second). Jobs are taken oldest first; the main thread collects the finished
// ones when it likes. The threads start with the first job; the destructor lets the jobs being
// worked on finish and drops the others. The workers run at a lower priority than the rest of the
// server, so the main thread never waits for their lock (a worker preempted while holding it could
// keep it for a long time): what it cannot hand over or collect at once waits for its next call.
// Passwords are wiped from the jobs once used.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/zorbelix_server/accounts/password.h"

// A finished job: `hash` is the new hash string (hashing; empty when it failed), `ok` tells whether
// hashing worked or the password matched (checking).
struct PASSWORD_RESULT {
  uint64_t ticket = 0;
  bool ok = false;
  std::string hash;
};

class PASSWORD_WORKERS {
 public:
  // Up to `threads` (at least 1) worker threads.
  explicit PASSWORD_WORKERS(int threads);
  ~PASSWORD_WORKERS();
  PASSWORD_WORKERS(const PASSWORD_WORKERS&) = delete;
  PASSWORD_WORKERS& operator=(const PASSWORD_WORKERS&) = delete;

  // Queues hashing `password` at `cost`; its result carries `ticket`.
  void Hash(uint64_t ticket, const std::string& password, PASSWORD_COST cost);
  // Queues checking `password` against `hash`; its result carries `ticket`.
  void Verify(uint64_t ticket, const std::string& password, const std::string& hash);
  // The jobs finished since the last call, in the order they finished; hands queued jobs over to
  // the workers, so the main thread calls it regularly.
  std::vector<PASSWORD_RESULT> Finished();

 private:
  struct JOB {
    uint64_t ticket;
    bool verify;
    std::string password;
    std::string hash;  // checked against (verify)
    PASSWORD_COST cost;
  };

  void Queue(JOB job);
  // Moves the jobs queued on the main thread to the workers when their lock is free.
  void HandOver();
  void Work();

  const int threadCount_;
  std::vector<JOB> waiting_;  // main thread only: queued, not yet handed over
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<JOB> jobs_;
  std::vector<PASSWORD_RESULT> finished_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};
