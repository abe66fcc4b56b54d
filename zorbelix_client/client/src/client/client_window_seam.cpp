// The requester windows of a visit, made by the chat client's window library from their
// configuration files.
#include "zorbelix_client/client/src/client/client_window_seam.h"

#include <algorithm>
#include <cstring>

#include "zorbelix_client/client/src/windows/zwindows.h"

namespace {

constexpr const char* kQuestionConfig = "qreq.ini";   // quit and give request
constexpr const char* kChoiceConfig = "qrreq.ini";    // poll, poll result and music

// A poll or music list as the windows take it.
ZWIN_POLL PollOf(const ZBXM_QUERY& query) {
  ZWIN_POLL poll{};
  // The count is kept within 0 to kZbxAnswerMax, so for example a negative count becomes 0.
  poll.count = static_cast<int16_t>(std::clamp<int>(query.count, 0, kZbxAnswerMax));
  static_assert(sizeof poll.question == sizeof query.question && sizeof poll.answers == sizeof query.answers);
  // The reader has terminated every text within its field.
  std::memcpy(poll.question, query.question, sizeof poll.question);
  std::memcpy(poll.answers, query.answers, sizeof poll.answers);
  // A display time of zero or less becomes 0. CheckWindowTimeouts then closes the poll at its
  // first check.
  poll.displayMs = query.displayMs > 0 ? static_cast<uint32_t>(query.displayMs) : 0;
  return poll;
}

ZWIN_POLL_RESULT ResultOf(const ZBXM_QUERYRESULT& result) {
  ZWIN_POLL_RESULT votes{};
  votes.count = static_cast<int16_t>(std::clamp<int>(result.count, 0, kZbxAnswerMax));
  // All kZbxAnswerMax votes are copied, whatever the count.
  for (int i = 0; i < kZbxAnswerMax; ++i) votes.votes[i] = result.votes[i];
  votes.total = result.total;
  return votes;
}

ZWIN_MESSAGE MessageOf(const ZBXM_MESSAGEBOX& box) {
  ZWIN_MESSAGE message{};
  static_assert(sizeof message.title == sizeof box.title && sizeof message.lines == sizeof box.lines);
  std::memcpy(message.title, box.title, sizeof message.title);
  std::memcpy(message.lines, box.lines, sizeof message.lines);
  return message;
}

}  // namespace

WINDOW_REQUESTER_BASE* CLIENT_MakeWindow(int16_t number, GFXOBJ16* target, KORFONT_BASE* font,
                                         const CLIENT_WINDOW_DATA& data, const char* giverName) {
  // The font is set before the switch, so it is set even for a number that makes no window.
  WINDOW_REQUESTER_SetFont(font);
  switch (number) {
    case CLIENT_WINDOW_QUIT: return ZWIN_Quit(target, kQuestionConfig);
    case CLIENT_WINDOW_MESSAGE: return ZWIN_Message(target, kZwinMessageConfig, MessageOf(data.message));
    case CLIENT_WINDOW_POLL: return ZWIN_Poll(target, kChoiceConfig, PollOf(data.poll));
    case CLIENT_WINDOW_POLLRESULT:
      // The result window also takes the poll, for its question and answers.
      return ZWIN_PollResult(target, kChoiceConfig, PollOf(data.poll), ResultOf(data.result));
    case CLIENT_WINDOW_MUSIC: return ZWIN_Music(target, kChoiceConfig, PollOf(data.music));
    case CLIENT_WINDOW_GIVE: return ZWIN_GiveRequest(target, kQuestionConfig, giverName);
    // Numbers without a requester, such as the hobby and look windows, give null.
    default: return nullptr;
  }
}

void CLIENT_DeleteWindow(WINDOW_REQUESTER_BASE* window) { delete window; }

int16_t CLIENT_ClickWindow(WINDOW_REQUESTER_BASE* window, int16_t x, int16_t y) {
  // Returns -1 when no window is open, so WindowClicked does nothing.
  return window ? window->Click(x, y) : -1;
}

void CLIENT_HoverWindow(WINDOW_REQUESTER_BASE* window, int16_t x, int16_t y) {
  if (window) window->Hover(x, y);
}

void CLIENT_DrawWindow(WINDOW_REQUESTER_BASE* window) {
  if (window) window->Draw();
}

bool CLIENT_WindowNeedsRedraw(const WINDOW_REQUESTER_BASE* window) { return window && window->NeedsRedraw(); }
