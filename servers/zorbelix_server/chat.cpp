// Public and private chat lines.
#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"

namespace {

constexpr int64_t kMuteNoticeMs = 5000;  // at most one "muted" notice this often

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

void WORLD_CORE::Chat(SESSION* s, const ZBXM_CHAT& m, int64_t nowMs) {
  if (m.sender != static_cast<int32_t>(s->id)) return Bad(s, "a chat line for another figure");
  if (s->layer < 0) return Bad(s, "a chat line while on no layer");
  const bool isPrivate = m.privateFlag != 0;
  // The client writes the line as "name: text" or "Privat von name: text"; a line that names anyone
  // else would let one user speak for another.
  const std::string prefix = (isPrivate ? "Privat von " : "") + s->account.name + ": ";
  const std::string text = m.text;
  if (!StartsWith(text, prefix)) return Bad(s, "a chat line under another name");
  const std::string line = text.substr(prefix.size());
  if (line.empty()) return;
  // The list commands are every user's and count as chat lines; every other command is the moderators'.
  const bool contactCommand = line[0] == '/' && IsContactCommand(line);
  if (line[0] == '/' && !contactCommand) return Command(s, line);
  if (nowMs < s->mutedUntilMs && !contactCommand) {
    if (nowMs - s->lastMuteNoticeMs >= kMuteNoticeMs) {
      s->lastMuteNoticeMs = nowMs;
      router_.SystemLine(s->id, "Du bist stummgeschaltet.");
    }
    return;
  }
  if (!s->chat.Take(nowMs)) {
    s->mutedUntilMs = nowMs + config_->rates.muteSeconds * 1000LL;
    s->lastMuteNoticeMs = nowMs;
    LOG_Printf(nullptr, LOG_WARNING, "muted %s for %d s: too many chat lines", s->account.name.c_str(),
               config_->rates.muteSeconds);
    router_.SystemLine(s->id, "Zu viele Nachrichten: Du bist f\xFCr " + std::to_string(config_->rates.muteSeconds) +
                                  " Sekunden stummgeschaltet.");
    return;
  }
  if (contactCommand) {
    ContactCommand(s, line);
    return;
  }
  ZBXM_CHAT out = m;
  if (!isPrivate) {
    out.partner = 0;
    const std::vector<uint8_t> message = ZBX_Build(out);
    router_.ToLayer(s->layer, message, [&](const SESSION& receiver) { return !Ignores(receiver, *s); });
    if (peers_) peers_->Said(s->layer, s->id, s->account.id, s->account.role, message);
    return;
  }
  const std::vector<uint8_t> message = ZBX_Build(out);
  const SESSION* partner = Find(static_cast<uint32_t>(m.partner));
  // A partner on another node hears it there; the sender sees it as sent (a partner who has left
  // meanwhile is reported back).
  if (!partner && peers_ && peers_->Tell(static_cast<uint32_t>(m.partner), message, s->account.id, s->account.role)) {
    router_.ToUser(s->id, message);
    return;
  }
  if (!partner || !partner->loggedIn || partner->id == s->id) {
    router_.SystemLine(s->id, WORLD_PARTNER_GONE);
    return;
  }
  // A line to someone who ignores the sender is dropped; the sender sees it as sent.
  if (!Ignores(*partner, *s)) router_.ToUser(partner->id, message);
  router_.ToUser(s->id, message);
}
