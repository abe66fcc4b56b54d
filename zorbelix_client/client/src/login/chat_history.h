// CHAT_HISTORY: the lines the user sent in this session, for recalling them into the chat line with
// Up and Down. Keeps the newest kChatHistoryLines lines (Windows-1252); browsing starts after the
// newest one, and going past it again gives back the line that was being typed when browsing began.
#pragma once
#include <deque>
#include <string>

inline constexpr int kChatHistoryLines = 50;

class CHAT_HISTORY {
 public:
  // Remembers a sent line (an empty one, or the same as the newest, is not added again) and ends
  // browsing; the oldest line goes when more than kChatHistoryLines are held.
  void Add(const std::string& line);
  // One line further back, or null when there is none (nothing held, or at the oldest). The first
  // step keeps `typing`, the line being typed, for Newer to give back.
  const std::string* Older(const std::string& typing);
  // One line further forward; past the newest the line kept by the first Older, after which
  // browsing ends. Null when not browsing.
  const std::string* Newer();
  // Number of lines held.
  int Count() const { return static_cast<int>(lines_.size()); }

 private:
  std::deque<std::string> lines_;  // oldest first
  int position_ = -1;              // index of the line shown while browsing, -1 when not browsing
  std::string typing_;             // the line being typed when browsing began
};
