// Test fixture helper: records the failed-check reports of the tool kit while it is alive.
#pragma once
#include <string>
#include <vector>

#include "engine/common/src/list/ensure.h"

class EnsureRecorder {
 public:
  EnsureRecorder() { previous_ = ENSURE_SetHook(Record); Reports().clear(); }
  ~EnsureRecorder() { ENSURE_SetHook(previous_); }
  EnsureRecorder(const EnsureRecorder&) = delete;
  EnsureRecorder& operator=(const EnsureRecorder&) = delete;

  // Reports received since construction, oldest first.
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }

 private:
  static void Record(const char* text) { Reports().push_back(text); }
  ENSURE_HOOK previous_;
};
