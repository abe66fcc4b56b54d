// What a visit that the server ended tells the player on the page it returns to: a title and up to
// eight lines, each short enough for the message window. Texts are Windows-1252.
#pragma once
#include <string>
#include <vector>

inline constexpr int kVisitNoticeLines = 8;
inline constexpr int kVisitNoticeWidth = 60;     // bytes of a line, terminator included
inline constexpr int kVisitNoticeLineChars = 50; // characters a line holds before it wraps

struct VISIT_NOTICE {
  char title[kVisitNoticeWidth];
  char lines[kVisitNoticeLines][kVisitNoticeWidth];
};

// A notice of `title` (cut to fit) and the `texts` in order, each wrapped at blanks into lines of at
// most kVisitNoticeLineChars characters (a longer word is cut into pieces); lines beyond the eighth
// are dropped, empty texts are left out.
VISIT_NOTICE VISIT_MakeNotice(const std::string& title, const std::vector<std::string>& texts);
