// Holds a MUTX, waiting without limit, for the length of a scope (used by the locked containers).
#pragma once
#include "engine/base/src/mutx.h"

class MUTX_GUARD {
 public:
  explicit MUTX_GUARD(MUTX* mutex) : mutex_(mutex), held_(MUTX_Lock(mutex, 1) == 1) {}
  ~MUTX_GUARD() {
    if (held_) MUTX_Unlock(mutex_);
  }
  MUTX_GUARD(const MUTX_GUARD&) = delete;
  MUTX_GUARD& operator=(const MUTX_GUARD&) = delete;

  // True when the lock was taken.
  bool Held() const { return held_; }

 private:
  MUTX* mutex_;
  bool held_;
};
