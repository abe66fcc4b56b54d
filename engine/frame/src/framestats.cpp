// Frame statistics of the screen loops: the records, their summary and the statistics file.
#include "engine/frame/src/framestats.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The recording of the running program; its path is empty while the statistics are off.
struct RECORDING {
  std::string path;
  std::vector<uint32_t> times;  // work time of each pass in microseconds
};

RECORDING Recording;

constexpr size_t kFirstCapacity = 4096;  // about 100 s of passes before the records grow

double Ms(uint32_t us) { return us / 1000.0; }

// The value at or below which `percent` % of the sorted `times` lie (nearest rank).
uint32_t NearestRank(const std::vector<uint32_t>& times, uint32_t percent) {
  const size_t rank = (times.size() * percent + 99) / 100;
  return times[rank > 0 ? rank - 1 : 0];
}

}  // namespace

FRAMESTATS_SUMMARY FRAMESTATS_Summarise(std::vector<uint32_t>& times, uint32_t budgetUs) {
  FRAMESTATS_SUMMARY summary;
  if (times.empty()) return summary;
  std::sort(times.begin(), times.end());
  summary.frames = static_cast<uint32_t>(times.size());
  summary.p50Ms = Ms(NearestRank(times, 50));
  summary.p90Ms = Ms(NearestRank(times, 90));
  summary.p99Ms = Ms(NearestRank(times, 99));
  summary.maxMs = Ms(times.back());
  summary.overBudget =
      static_cast<uint32_t>(times.end() - std::upper_bound(times.begin(), times.end(), budgetUs));
  return summary;
}

std::string FRAMESTATS_Text(const FRAMESTATS_SUMMARY& summary, uint32_t budgetUs) {
  char text[256];
  std::snprintf(text, sizeof text,
                "frames=%u\np50_ms=%.3f\np90_ms=%.3f\np99_ms=%.3f\nmax_ms=%.3f\nover_budget=%u\nbudget_ms=%.3f\n",
                summary.frames, summary.p50Ms, summary.p90Ms, summary.p99Ms, summary.maxMs, summary.overBudget,
                Ms(budgetUs));
  return text;
}

void FRAMESTATS_Start(const char* path) {
  Recording.times.clear();
  Recording.path = path ? path : "";
  if (!Recording.path.empty()) Recording.times.reserve(kFirstCapacity);
}

bool FRAMESTATS_On() { return !Recording.path.empty(); }

uint64_t FRAMESTATS_Clock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + 1;
}

void FRAMESTATS_Record(uint64_t startUs) {
  if (!FRAMESTATS_On() || startUs == 0) return;
  const uint64_t took = FRAMESTATS_Clock() - startUs;
  Recording.times.push_back(took > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(took));
}

int FRAMESTATS_Finish() {
  if (!FRAMESTATS_On()) return 0;
  const std::string text = FRAMESTATS_Text(FRAMESTATS_Summarise(Recording.times, FRAMESTATS_BUDGET_US),
                                           FRAMESTATS_BUDGET_US);
  int result = 0;
  std::FILE* file = std::fopen(Recording.path.c_str(), "w");
  const bool written = file && std::fputs(text.c_str(), file) >= 0;
  if (file && std::fclose(file) != 0) result = -1;
  if (!written || result != 0) {
    std::fprintf(stderr, "ENGINE_FRAMESTATS: cannot write the frame statistics file %s: %s\n",
                 Recording.path.c_str(), std::strerror(errno));
    result = -1;
  }
  // The records go before the engine's memory report, which would count them as left over.
  std::vector<uint32_t>().swap(Recording.times);
  std::string().swap(Recording.path);
  return result;
}
