// Account writes of logins on a thread of their own.
#include "servers/zorbelix_server/accounts/account_writer.h"

ACCOUNT_WRITER::~ACCOUNT_WRITER() {
  // A writer never given its own store has no thread, so there is nothing to wake or join.
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // stopping_ is set under the lock so that Work cannot check its wait predicate, miss the
    // change and then sleep for good.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ACCOUNT_WRITER::UseOwnStore(std::unique_ptr<ACCOUNT_STORE> own) {
  own_ = std::move(own);
  // The thread starts only after own_ is set, because Work writes through own_ from its first job.
  thread_ = std::thread([this] { Work(); });
}

void ACCOUNT_WRITER::Create(uint64_t ticket, const ACCOUNT& account) {
  ACCOUNT_WRITE job;
  job.ticket = ticket;
  job.create = true;
  job.account = account;
  Queue(std::move(job));
}

void ACCOUNT_WRITER::Save(uint64_t ticket, const ACCOUNT& account) {
  ACCOUNT_WRITE job;
  job.ticket = ticket;
  job.account = account;
  Queue(std::move(job));
}

std::vector<ACCOUNT_WRITE> ACCOUNT_WRITER::Finished() {
  std::vector<ACCOUNT_WRITE> done;
  std::lock_guard<std::mutex> guard(mutex_);
  done.swap(finished_);
  return done;
}

void ACCOUNT_WRITER::Queue(ACCOUNT_WRITE job) {
  if (!own_) {
    // Without a store of its own the write runs at once on the caller's thread, outside the lock;
    // only the push into finished_ is locked, since Finished reads it under the same lock.
    Write(shared_, &job);
    std::lock_guard<std::mutex> guard(mutex_);
    finished_.push_back(std::move(job));
    return;
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ACCOUNT_WRITER::Write(ACCOUNT_STORE* store, ACCOUNT_WRITE* job) {
  job->result = job->create ? store->Create(&job->account) : store->Update(job->account);
  if (job->result == STORE_RESULT::FAILED) job->error = store->LastError();
}

void ACCOUNT_WRITER::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Queued jobs are written even when stopping: a registration the user waits for is not lost.
    if (jobs_.empty()) return;
    ACCOUNT_WRITE job = std::move(jobs_.front());
    jobs_.pop_front();
    // The lock is released for the write so that Queue and Finished are not held up while a commit
    // waits for the disk.
    lock.unlock();
    Write(own_.get(), &job);
    lock.lock();
    finished_.push_back(std::move(job));
  }
}
