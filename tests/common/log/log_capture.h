// Test helper: a default log whose callback output collects every message text.
#pragma once
#include <string>
#include <vector>

#include "engine/common/src/base/log.h"

class LogCapture {
 public:
  LogCapture() {
    Lines().clear();
    log_ = LOG_Create(0, LOG_OUT_CALLBACK, nullptr);
    LOG_SetCallback(log_, &Collect);
    LOG_SetDefault(log_);
  }
  ~LogCapture() { LOG_Close(log_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  LOG* log() const { return log_; }
  // Message texts received so far, oldest first.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }

 private:
  static int16_t Collect(const char* text) {
    Lines().emplace_back(text);
    return 0;
  }
  LOG* log_;
};
