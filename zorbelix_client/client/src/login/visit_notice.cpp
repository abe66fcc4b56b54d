// Wrapping the texts of a notice into the lines of the message window.
#include "zorbelix_client/client/src/login/visit_notice.h"

#include <cstdio>

namespace {

// Copies `text` into a line of the notice, cut to fit.
void Put(char (&line)[kVisitNoticeWidth], const std::string& text) {
  std::snprintf(line, sizeof line, "%s", text.c_str());
}

// Splits `text` at blanks into lines of at most kVisitNoticeLineChars characters.
std::vector<std::string> Wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t blank = text.find(' ', at);
    std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    at = blank == std::string::npos ? text.size() : blank + 1;
    if (word.empty()) continue;
    const size_t room = line.empty() ? 0 : line.size() + 1;
    if (room + word.size() <= static_cast<size_t>(kVisitNoticeLineChars)) {
      line += (line.empty() ? "" : " ") + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    while (word.size() > static_cast<size_t>(kVisitNoticeLineChars)) {
      lines.push_back(word.substr(0, kVisitNoticeLineChars));
      word.erase(0, kVisitNoticeLineChars);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

VISIT_NOTICE VISIT_MakeNotice(const std::string& title, const std::vector<std::string>& texts) {
  VISIT_NOTICE notice{};
  Put(notice.title, title);
  int next = 0;
  for (const std::string& text : texts) {
    for (const std::string& line : Wrap(text)) {
      if (next == kVisitNoticeLines) return notice;
      Put(notice.lines[next++], line);
    }
  }
  return notice;
}
