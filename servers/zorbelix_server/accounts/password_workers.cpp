// Password hashing off the main thread.
#include "servers/zorbelix_server/accounts/password_workers.h"

#include <algorithm>

#include "engine/platform/plat_thread.h"

namespace {

// Overwrites a password before its memory is given back.
void Wipe(std::string* password) {
  // clear() alone keeps the characters in the buffer; overwriting them first is what removes the
  // password from memory.
  std::fill(password->begin(), password->end(), '\0');
  password->clear();
}

}  // namespace

// A count of 0 or below still gives one worker, so queued jobs are always taken.
PASSWORD_WORKERS::PASSWORD_WORKERS(int threads) : threadCount_(std::max(threads, 1)) {}

PASSWORD_WORKERS::~PASSWORD_WORKERS() {
  // waiting_ belongs to the main thread, so it is wiped without the lock.
  for (JOB& job : waiting_) Wipe(&job.password);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
    // Jobs not yet taken are dropped with their passwords wiped; a worker busy with a job finishes
    // it, because the join below waits for it, then sees stopping_ and returns.
    for (JOB& job : jobs_) Wipe(&job.password);
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void PASSWORD_WORKERS::Hash(uint64_t ticket, const std::string& password, PASSWORD_COST cost) {
  Queue(JOB{ticket, false, password, {}, cost});
}

void PASSWORD_WORKERS::Verify(uint64_t ticket, const std::string& password, const std::string& hash) {
  Queue(JOB{ticket, true, password, hash, PASSWORD_COST::MINIMUM});
}

std::vector<PASSWORD_RESULT> PASSWORD_WORKERS::Finished() {
  HandOver();
  std::vector<PASSWORD_RESULT> done;
  // try_to_lock: when a worker holds the lock, this call returns no results and they are collected
  // on a later call instead of the main thread waiting.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) done.swap(finished_);
  return done;
}

void PASSWORD_WORKERS::Queue(JOB job) {
  waiting_.push_back(std::move(job));
  HandOver();
}

void PASSWORD_WORKERS::HandOver() {
  if (waiting_.empty()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (JOB& job : waiting_) {
      jobs_.push_back(std::move(job));
      // One thread starts for each job handed over until threadCount_ run; with threadCount_ 4,
      // handing over 2 jobs starts 2 threads and later jobs add up to 2 more.
      if (static_cast<int>(threads_.size()) < threadCount_) threads_.emplace_back([this] { Work(); });
    }
    waiting_.clear();
  }
  wake_.notify_all();
}

void PASSWORD_WORKERS::Work() {
  // Hashing may take the processor only when the world does not want it.
  PLAT_ThreadLowerPriority();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // stopping_ is checked before jobs_, so a stopping worker takes no further job even if one is
    // still queued.
    if (stopping_) return;
    JOB job = std::move(jobs_.front());
    jobs_.pop_front();
    // Hashing runs unlocked so that other workers and HandOver can take the lock meanwhile.
    lock.unlock();
    PASSWORD_RESULT result;
    result.ticket = job.ticket;
    if (job.verify) {
      result.ok = PASSWORD_Verify(job.password, job.hash);
    } else {
      result.hash = PASSWORD_Hash(job.password, job.cost);
      result.ok = !result.hash.empty();
    }
    Wipe(&job.password);
    lock.lock();
    finished_.push_back(std::move(result));
  }
}
