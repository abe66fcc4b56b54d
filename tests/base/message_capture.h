// Test helper: routes the base error messages to a list for the lifetime of the object and restores
// the default outputs afterwards.
#pragma once
#include <string>
#include <vector>

#include "engine/base/src/blerror.h"

class MessageCapture {
 public:
  MessageCapture() {
    Messages().clear();
    BLERR_SetCallback(&Collect);
    BLERR_SetOutputs(BLERR_OUT_CALLBACK);
  }
  ~MessageCapture() {
    BLERR_SetOutputs(BLERR_OUT_CONSOLE);
    BLERR_SetCallback(nullptr);
    Messages().clear();
    Messages().shrink_to_fit();
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // Every message sent since construction (or the last Clear), oldest first.
  const std::vector<std::string>& Texts() const { return Messages(); }
  // Forgets the messages collected so far.
  void Clear() { Messages().clear(); }

 private:
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static void Collect(const char* text) { Messages().emplace_back(text); }
};
