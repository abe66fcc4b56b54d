// The poll, poll result and music windows: the question over numbered answers or result bars.
#include <cstdio>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "zorbelix_client/client/src/windows/question_layout.h"
#include "zorbelix_client/client/src/windows/zwin_look.h"
#include "zorbelix_client/client/src/windows/zwin_make.h"
#include "zorbelix_client/client/src/windows/zwindows.h"

namespace {

// Text column and lines: line n stands at y = 14 n + 190; the question starts on line 4.
constexpr int16_t kTextX = 200, kLineHeight = 14, kLineTop = 190, kFirstLine = 4;
// Answer buttons: 104 pixels apart at y 475, the first at 103 - 47 x count + 240.
constexpr int16_t kButtonY = 475, kButtonStep = 104;
// Result window: heading, answer texts, bars, total and close button.
constexpr int16_t kHeadingY = 218, kResultTextX = 270, kResultRowGap = 16, kBarDrop = 14;
constexpr int16_t kBarWidth = 300, kBarHeight = 20, kTroughBorder = 1;
constexpr int16_t kTotalY = 460, kCloseX = 320;
constexpr int32_t kMaxAnswers = 4;

int16_t LineY(int32_t line) { return static_cast<int16_t>(kLineHeight * line + kLineTop); }

// The answer count kept within 0..4, whatever the server sent.
int16_t AnswerCount(int16_t count) {
  return static_cast<int16_t>(count < 0 ? 0 : count > kMaxAnswers ? kMaxAnswers : count);
}

// Writes the question from line 4 on; the line number after it (4 for one line, one past the last
// line of a cut question).
int32_t WriteQuestion(WINDOW_REQUESTER_BASE* window, const char* question, uint16_t ink) {
  QUESTION_LINES layout;
  QUESTION_Layout(window->Font(), question, &layout);
  int32_t line = kFirstLine;
  for (int32_t i = 0; i < layout.count; ++i) {
    window->AddText(kTextX, LineY(line), ink, layout.lines[i]);
    if (layout.cut) ++line;
  }
  return line;
}

// The question, its answers as "%d - %s" and one numbered button per answer, counted from 1 for
// the player (the answer sent stays the 0-based index).
// `kind` names the window in its log line ("ZorbelixClient: Start <kind>: <question>").
WINDOW_REQUESTER_BASE* Choice(GFXOBJ16* target, const char* config, const ZWIN_POLL& poll, const char* kind) {
  WINDOW_REQUESTER_BASE* window = ZWIN_Make(target, config, ZWIN_FAILED);
  if (!window) return nullptr;
  const ZWIN_COLOURS colours = ZWIN_Colours();
  char question[sizeof poll.question + 1];
  std::snprintf(question, sizeof question, "%.*s", static_cast<int>(sizeof poll.question), poll.question);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Start %s: %s", kind, question);
  int32_t line = WriteQuestion(window, question, colours.title) + 1;
  const int16_t count = AnswerCount(poll.count);
  bool filled = true;
  for (int16_t i = 0; i < count; ++i) {
    char text[48];
    std::snprintf(text, sizeof text, "%d - %.*s", i + 1, static_cast<int>(sizeof poll.answers[i]), poll.answers[i]);
    LOG_Write(nullptr, LOG_INFO, text);
    window->AddText(kTextX, LineY(line + i), colours.text, text);
    ++line;
    char label[8];
    std::snprintf(label, sizeof label, "%d", i + 1);
    const auto x = static_cast<int16_t>(103 - 47 * count + 240 + kButtonStep * i);
    filled = filled && window->AddButton(x, kButtonY, i, ZWIN_PIC_ANSWER, ZWIN_PIC_ANSWER + 1, ZWIN_PIC_ANSWER + 2,
                                         label, colours.label) == 0;
  }
  return ZWIN_Finish(window, filled, ZWIN_FAILED);
}

}  // namespace

WINDOW_REQUESTER_BASE* ZWIN_Poll(GFXOBJ16* target, const char* config, const ZWIN_POLL& p) {
  return Choice(target, config, p, "Query");
}

WINDOW_REQUESTER_BASE* ZWIN_Music(GFXOBJ16* target, const char* config, const ZWIN_POLL& list) {
  return Choice(target, config, list, "Music Select");
}

WINDOW_REQUESTER_BASE* ZWIN_PollResult(GFXOBJ16* target, const char* config, const ZWIN_POLL& p,
                                       const ZWIN_POLL_RESULT& r) {
  WINDOW_REQUESTER_BASE* window = ZWIN_Make(target, config, ZWIN_FAILED);
  if (!window) return nullptr;
  const ZWIN_COLOURS colours = ZWIN_Colours();
  char question[sizeof p.question + 1];
  std::snprintf(question, sizeof question, "%.*s", static_cast<int>(sizeof p.question), p.question);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Query Result : %s", question);
  window->AddText(kTextX, kHeadingY, colours.text, "Das Ergebnis auf die Frage:");
  int32_t line = WriteQuestion(window, question, colours.title);
  const GFXOBJ16* trough = window->Library()->Object(ZWIN_PIC_TROUGH);
  const int16_t count = AnswerCount(r.count < p.count ? r.count : p.count);
  for (int16_t l = 0; l < count; ++l) {
    ++line;
    char text[48];
    std::snprintf(text, sizeof text, "%d - %.*s", l + 1, static_cast<int>(sizeof p.answers[l]), p.answers[l]);
    const auto rowY = static_cast<int16_t>(kLineHeight * line + kResultRowGap * l + kLineTop);
    window->AddText(kResultTextX, rowY, colours.text, text);
    const auto barY = static_cast<int16_t>(rowY + kBarDrop);
    if (trough) window->AddGFX(kTextX - kTroughBorder, static_cast<int16_t>(barY - kTroughBorder), trough);
    window->AddBar(kTextX, barY, kBarWidth, kBarHeight, REQUESTER_BAR_HORIZONTAL, r.votes[l], r.total, colours.bar,
                   colours.number);
    ++line;
  }
  char total[48];
  std::snprintf(total, sizeof total, "Insgesamt abgegebene Stimmen: %d", r.total);
  window->AddText(kTextX, kTotalY, colours.text, total);
  const bool filled = window->AddButton(kCloseX, kButtonY, ZWIN_CLOSE, ZWIN_PIC_CLOSE, ZWIN_PIC_CLOSE + 1,
                                        ZWIN_PIC_CLOSE + 2, "OK", colours.label) == 0;
  return ZWIN_Finish(window, filled, ZWIN_FAILED);
}
