// The operator's commands from the control socket: status, announcements to everyone, kicks and a
// shutdown with a countdown.
#include "engine/common/src/base/log.h"
#include "servers/zorbelix_server/world_core.h"
#include "engine/common/src/base/tool_text.h"

namespace {

// Seconds before the stop at which everyone is told again, longest first.
constexpr int64_t kCountdownSeconds[] = {3600, 1800, 600, 300, 120, 60, 30, 10, 5};

// Example: 600 gives "10 Minuten", 90 and 60 stay in seconds, and 1 uses the singular "Sekunde".
std::string StopText(int64_t seconds) {
  if (seconds <= 0) return "Der Server wird jetzt beendet.";
  if (seconds >= 120 && seconds % 60 == 0) return "Der Server wird in " + std::to_string(seconds / 60) + " Minuten beendet.";
  return "Der Server wird in " + std::to_string(seconds) + (seconds == 1 ? " Sekunde beendet." : " Sekunden beendet.");
}

}  // namespace

// Each layer's count comes from a full pass over the sessions, and a layer with no users is listed
// with 0.
WORLD_STATUS WORLD_CORE::Status(int64_t nowMs) const {
  WORLD_STATUS status;
  status.users = LoggedInCount();
  status.maxUsers = config_->maxUsers;
  for (const auto& [number, layer] : layers_) {
    int32_t users = 0;
    for (const auto& [id, s] : sessions_) users += s.loggedIn && s.layer == number ? 1 : 0;
    status.usersPerLayer.emplace_back(number, users);
  }
  status.messagesPerSecond = received_.PerSecond(nowMs);
  return status;
}

bool WORLD_CORE::AnnounceToAll(const std::string& text, int64_t nowMs) {
  nowMs_ = nowMs;
  ZBXM_MESSAGEBOX box;
  // If AnnouncementBox refuses the text, the method returns false before anything is sent.
  if (!AnnouncementBox(text, &box)) return false;
  router_.ToAll(ZBX_Build(box));
  for (const auto& [number, layer] : layers_) AnnouncementVisit(number);
  // Peers receive the text with -1 as the layer argument.
  if (peers_) peers_->Announce(text, -1);
  LOG_Write(nullptr, LOG_INFO, ("announcement of the operator: " + ToolText_ToUtf8(text)).c_str());
  return true;
}

bool WORLD_CORE::KickByOperator(const std::string& name) {
  SESSION* target = FindByName(name);
  if (!target) return false;
  LOG_Printf(nullptr, LOG_INFO, "the operator kicked %s", target->account.name.c_str());
  router_.SystemLine(target->id, "Du wurdest vom Betreiber hinausgeworfen.");
  router_.Disconnect(target->id);
  return true;
}

// Example: 400 seconds skips the 3600, 1800 and 600 steps and stops at step 3 (300), so the next
// notice comes with 300 seconds left. The first notice goes out right away.
void WORLD_CORE::ScheduleShutdown(int32_t seconds, int64_t nowMs) {
  nowMs_ = nowMs;
  shutdownAtMs_ = nowMs + seconds * 1000LL;
  countdownStep_ = 0;
  while (countdownStep_ < std::size(kCountdownSeconds) && kCountdownSeconds[countdownStep_] >= seconds) ++countdownStep_;
  LOG_Printf(nullptr, LOG_INFO, "the operator stops the server in %d s", seconds);
  ZBXM_MESSAGEBOX box;
  AnnouncementBox(StopText(seconds), &box);
  router_.ToAll(ZBX_Build(box));
}

// nowMs_ is read as set by the last call that stored it. The loop moves past every step already
// reached, and only the last of them is announced, so a late call sends one notice instead of
// several.
void WORLD_CORE::CountDown() {
  if (shutdownAtMs_ < 0) return;
  const int64_t left = shutdownAtMs_ - nowMs_;
  bool reached = false;
  while (countdownStep_ < std::size(kCountdownSeconds) && left <= kCountdownSeconds[countdownStep_] * 1000) {
    reached = true;
    ++countdownStep_;
  }
  if (!reached) return;
  // Example: scheduled for 400 seconds, with 290 left, only the 300 step is reached, and everyone
  // is told "5 Minuten".
  const int64_t seconds = kCountdownSeconds[countdownStep_ - 1];
  for (const auto& [id, s] : sessions_) {
    if (s.loggedIn) router_.SystemLine(id, StopText(seconds));
  }
}
