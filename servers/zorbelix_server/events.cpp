// Polls, music choices and announcements, with the broadcast figure on the layer while they run.
#include <algorithm>
#include <cstdio>

#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"
#include "engine/common/src/base/tool_text.h"

namespace {

constexpr int64_t kAnnouncementVisitMs = 10000;
// A client's window opens when the question arrives and closes after the display time (a poll) or
// 20 s (a music choice, whatever the display time); a click at its last moment still travels back.
constexpr int64_t kMusicWindowMs = 20000;
constexpr int64_t kAnswerTravelMs = 2000;
// An answer this long after its event ended is a late click, not a fault of the client.
constexpr int64_t kLateAnswerMs = 60000;
constexpr size_t kBoxLineWidth = kZbxSignWidth - 1;

using KIND = LAYER_EVENT::KIND;

// Cuts `text` into lines of at most kBoxLineWidth characters at blanks where it can, eight at most;
// *rest is where the text left over begins (its size when everything fits).
std::vector<std::string> Wrap(const std::string& text, size_t* rest) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size() && lines.size() < kZbxBoxLines) {
    size_t end = start + kBoxLineWidth;
    if (end >= text.size()) {
      end = text.size();
    } else {
      const size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > start) end = blank;
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  *rest = start;
  return lines;
}

}  // namespace

ZBXM_ENTERLAYER WORLD_CORE::BroadcastFigure(int16_t layer) const {
  ZBXM_ENTERLAYER m{};
  m.id = static_cast<int32_t>(WORLD_BROADCAST_ID);
  m.layer = layer;
  m.sex = 1;
  m.item = -1;
  std::snprintf(m.name, sizeof m.name, "Bildrechner");
  return m;
}

bool WORLD_CORE::StartPoll(int16_t layer, int32_t seconds, const std::string& question,
                           const std::vector<std::string>& answers) {
  LAYER_STATE* state = MutableLayer(layer);
  if (!state || state->event.kind != KIND::NONE || answers.size() < 2 || answers.size() > kZbxAnswerMax) return false;
  state->event = LAYER_EVENT();
  state->event.kind = KIND::POLL;
  state->event.endMs = nowMs_ + seconds * 1000LL + kAnswerTravelMs;
  state->event.count = static_cast<int16_t>(answers.size());
  state->event.answers = answers;
  ZBXM_QUERY m{};
  m.count = state->event.count;
  std::snprintf(m.question, sizeof m.question, "%s", question.c_str());
  for (size_t i = 0; i < answers.size(); ++i) std::snprintf(m.answers[i], sizeof m.answers[i], "%s", answers[i].c_str());
  m.displayMs = seconds * 1000;
  ToLayerState(layer, ZBX_Build(BroadcastFigure(layer)));
  ToLayerState(layer, ZBX_Build(m));
  LOG_Printf(nullptr, LOG_INFO, "poll on layer %d for %d s: %s", layer, seconds, ToolText_ToUtf8(question).c_str());
  return true;
}

bool WORLD_CORE::StartMusic(int16_t layer, int32_t seconds) {
  LAYER_STATE* state = MutableLayer(layer);
  if (!state || state->event.kind != KIND::NONE || config_->music.empty()) return false;
  state->event = LAYER_EVENT();
  state->event.kind = KIND::MUSIC;
  state->event.endMs = nowMs_ + std::max<int64_t>(seconds * 1000LL, kMusicWindowMs) + kAnswerTravelMs;
  // Four titles at most, taken in turn from the list so that every title gets its chance.
  const size_t offered = std::min<size_t>(kZbxAnswerMax, config_->music.size());
  for (size_t i = 0; i < offered; ++i) {
    state->event.answers.push_back(config_->music[(nextItemNumber_ + i) % config_->music.size()]);
  }
  state->event.count = static_cast<int16_t>(offered);
  ZBXM_MUSICLIST m{};
  m.count = state->event.count;
  std::snprintf(m.question, sizeof m.question, "Welche Musik soll laufen?");
  for (size_t i = 0; i < offered; ++i) {
    std::snprintf(m.answers[i], sizeof m.answers[i], "%s", state->event.answers[i].c_str());
  }
  m.displayMs = seconds * 1000;
  ToLayerState(layer, ZBX_Build(BroadcastFigure(layer)));
  ToLayerState(layer, ZBX_Build(m));
  return true;
}

bool WORLD_CORE::AnnouncementBox(const std::string& text, ZBXM_MESSAGEBOX* box) {
  *box = ZBXM_MESSAGEBOX{};
  std::snprintf(box->title, sizeof box->title, "Ansage");
  size_t rest = 0;
  const std::vector<std::string> lines = Wrap(text, &rest);
  for (size_t i = 0; i < lines.size(); ++i) std::snprintf(box->lines[i], sizeof box->lines[i], "%s", lines[i].c_str());
  return rest >= text.size();
}

void WORLD_CORE::AnnouncementVisit(int16_t layer) {
  LAYER_STATE* state = MutableLayer(layer);
  // The owner of a layer on another node sends the broadcast figure there.
  if (!state || state->event.kind != KIND::NONE || !RunsLayer(layer)) return;
  state->event = LAYER_EVENT();
  state->event.kind = KIND::ANNOUNCEMENT;
  state->event.endMs = nowMs_ + kAnnouncementVisitMs;
  ToLayerState(layer, ZBX_Build(BroadcastFigure(layer)));
}

void WORLD_CORE::Announce(int16_t layer, const std::string& text) {
  // A chat line always fits the box.
  ZBXM_MESSAGEBOX m;
  AnnouncementBox(text, &m);
  router_.ToAll(ZBX_Build(m));
  AnnouncementVisit(layer);
  if (peers_) peers_->Announce(text, layer);
  LOG_Write(nullptr, LOG_INFO, ("announcement: " + ToolText_ToUtf8(text)).c_str());
}

void WORLD_CORE::Answer(SESSION* s, int32_t id, int32_t index, bool music) {
  if (id != static_cast<int32_t>(s->id)) return Bad(s, "an answer for another figure");
  LAYER_STATE* state = MutableLayer(s->layer);
  const KIND wanted = music ? KIND::MUSIC : KIND::POLL;
  if (state && state->event.kind != wanted && state->eventEndedMs >= 0 && nowMs_ - state->eventEndedMs <= kLateAnswerMs) {
    LOG_Printf(nullptr, LOG_INFO, "%s answered %d ms after the end of the question", s->account.name.c_str(),
               static_cast<int>(nowMs_ - state->eventEndedMs));
    return;
  }
  if (!state || state->event.kind != wanted) return Bad(s, "an answer without a question");
  if (index < 0 || index >= state->event.count) return Bad(s, "an answer out of range");
  if (!RunsLayer(s->layer)) {
    // The owner counts it.
    const std::vector<uint8_t> answer = music ? ZBX_Build(ZBXM_MUSICCHOICE{id, index}) : ZBX_Build(ZBXM_QUERYANSWER{id, index});
    return peers_->AskVote(s->layer, s->account.id, answer);
  }
  Count(state, s->account.id, index);
}

bool WORLD_CORE::Count(LAYER_STATE* state, int64_t account, int32_t index) {
  if (index < 0 || index >= state->event.count) return false;
  if (state->event.voters.insert(account).second) ++state->event.votes[index];  // counted once per user
  return true;
}

void WORLD_CORE::VoteFromPeer(int16_t layer, int64_t account, int32_t index, bool music) {
  LAYER_STATE* state = MutableLayer(layer);
  const KIND wanted = music ? KIND::MUSIC : KIND::POLL;
  if (!state || state->event.kind != wanted) {
    LOG_Printf(nullptr, LOG_INFO, "an answer from another node on layer %d came after its question", layer);
    return;
  }
  if (!Count(state, account, index)) LOG_Printf(nullptr, LOG_WARNING, "an answer from another node out of range");
}

void WORLD_CORE::EndEvent(LAYER_STATE* state) {
  const int16_t layer = state->Desc().layer;
  LAYER_EVENT& event = state->event;
  if (event.mirrored) {
    // A copy whose owner is gone with the votes: the broadcast figure leaves without a result.
  } else if (event.kind == KIND::POLL) {
    ZBXM_QUERYRESULT result{};
    result.count = event.count;
    for (int i = 0; i < kZbxAnswerMax; ++i) result.votes[i] = event.votes[i];
    result.total = static_cast<int16_t>(event.voters.size());
    LOG_Printf(nullptr, LOG_INFO, "poll on layer %d ended: votes %d %d %d %d, total %d", layer, result.votes[0],
               result.votes[1], result.votes[2], result.votes[3], result.total);
    ToLayerState(layer, ZBX_Build(result));
  } else if (event.kind == KIND::MUSIC) {
    int best = 0;
    for (int i = 1; i < event.count; ++i) best = event.votes[i] > event.votes[best] ? i : best;
    const std::string line = "Gew\xE4hlte Musik: " + event.answers[best] + " (" +
                             WORLD_Counted(event.votes[best], "Stimme", "Stimmen") + ")";
    router_.SystemLineToLayer(layer, line);
    if (SharesLayer(layer)) peers_->SharedLine(layer, line);
  }
  ZBXM_LEAVELAYER leave{};
  leave.id = static_cast<int32_t>(WORLD_BROADCAST_ID);
  ToLayerState(layer, ZBX_Build(leave));
  if (event.kind == KIND::POLL || event.kind == KIND::MUSIC) state->eventEndedMs = nowMs_;
  if (event.mirrored) LOG_Printf(nullptr, LOG_WARNING, "the event on layer %d ended without its owner", layer);
  event = LAYER_EVENT();
}

void WORLD_CORE::EndDueEvents(int64_t nowMs) {
  for (auto& [number, state] : layers_) {
    // The owner of a layer on another node ends its events there.
    if (state->event.kind != KIND::NONE && nowMs >= state->event.endMs && RunsLayer(number)) EndEvent(state.get());
  }
}
