// The chat line's input history.
#include "zorbelix_client/client/src/login/chat_history.h"

void CHAT_HISTORY::Add(const std::string& line) {
  // Browsing ends even when the line is not added.
  position_ = -1;
  typing_.clear();
  if (line.empty() || (!lines_.empty() && lines_.back() == line)) return;
  lines_.push_back(line);
  // The oldest line goes once more than 50 are held.
  if (lines_.size() > static_cast<size_t>(kChatHistoryLines)) lines_.pop_front();
}

const std::string* CHAT_HISTORY::Older(const std::string& typing) {
  if (lines_.empty() || position_ == 0) return nullptr;
  if (position_ < 0) {
    typing_ = typing;
    // Starting at Count lets the decrement land on the newest line: with 3 lines, position 3
    // becomes 2.
    position_ = Count();
  }
  return &lines_[static_cast<size_t>(--position_)];
}

const std::string* CHAT_HISTORY::Newer() {
  if (position_ < 0) return nullptr;
  // Past the newest line, the kept typed line comes back and browsing ends.
  if (++position_ < Count()) return &lines_[static_cast<size_t>(position_)];
  position_ = -1;
  return &typing_;
}
