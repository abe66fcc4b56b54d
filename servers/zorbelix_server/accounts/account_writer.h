// ACCOUNT_WRITER: the account writes that finish a login (a registration's new account, a login's
// admission) taken off the main thread. Given a store of its own (a second connection to the same
// database) it writes on a thread of its own, so that a commit waiting for the disk holds up no one
// else; without one it writes at once, on the caller's thread, into the shared store. Either way the
// results are collected with Finished. Jobs still queued when it is destroyed are written first.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "servers/zorbelix_server/accounts/account_store.h"

// A finished write: the account as written (a created one with its id), how it went and, when it
// failed, the store's reason.
struct ACCOUNT_WRITE {
  uint64_t ticket = 0;
  bool create = false;
  ACCOUNT account;
  STORE_RESULT result = STORE_RESULT::FAILED;
  std::string error;
};

class ACCOUNT_WRITER {
 public:
  // Writes into `shared` (not owned) until a store of its own is given.
  explicit ACCOUNT_WRITER(ACCOUNT_STORE* shared) : shared_(shared) {}
  ~ACCOUNT_WRITER();
  ACCOUNT_WRITER(const ACCOUNT_WRITER&) = delete;
  ACCOUNT_WRITER& operator=(const ACCOUNT_WRITER&) = delete;

  // From now on writes go to `own` on the writer's thread. Call before the first write.
  void UseOwnStore(std::unique_ptr<ACCOUNT_STORE> own);
  // Queues creating `account`; its result carries `ticket`.
  void Create(uint64_t ticket, const ACCOUNT& account);
  // Queues saving `account` (ACCOUNT_STORE::Update); its result carries `ticket`.
  void Save(uint64_t ticket, const ACCOUNT& account);
  // The writes finished since the last call, in the order they were queued.
  std::vector<ACCOUNT_WRITE> Finished();

 private:
  void Queue(ACCOUNT_WRITE job);
  // Does `job` in `store`.
  static void Write(ACCOUNT_STORE* store, ACCOUNT_WRITE* job);
  void Work();

  ACCOUNT_STORE* shared_;
  std::unique_ptr<ACCOUNT_STORE> own_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ACCOUNT_WRITE> jobs_;
  std::vector<ACCOUNT_WRITE> finished_;
  std::thread thread_;
  bool stopping_ = false;
};
