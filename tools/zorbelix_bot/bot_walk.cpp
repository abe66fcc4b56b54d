// The squares a bot's next walk can end on.
#include "tools/zorbelix_bot/bot_walk.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

std::vector<ZBX_SQUARE> BOT_WalkTargets(const ZBX_LAYERDESC& layer, ZBX_SQUARE from, int32_t reach, ZBX_SQUARE home,
                                        int32_t roam) {
  // A square is inside when it lies within `roam` squares of home on each axis. With home (10, 10)
  // and roam 2, (12, 8) is inside and (13, 10) is not.
  const auto inside = [&](const ZBX_SQUARE& s) {
    return std::abs(s.x - home.x) <= roam && std::abs(s.y - home.y) <= roam;
  };
  // A user already outside the rectangle walks freely, so that it is not stuck there.
  const bool bounded = roam > 0 && inside(from);
  const auto allowed = [&](const ZBX_SQUARE& s) { return layer.Walkable(s.x, s.y) && (!bounded || inside(s)); };
  std::vector<ZBX_SQUARE> reachable;
  // Maps each square to its step count from `from`, so no square is queued twice. `from` has
  // distance 0, which keeps it out of the result; `from` itself need not be walkable.
  std::map<std::pair<int32_t, int32_t>, int32_t> seen{{{from.x, from.y}, 0}};
  std::deque<ZBX_SQUARE> queue{from};
  while (!queue.empty()) {
    const ZBX_SQUARE s = queue.front();
    queue.pop_front();
    const int32_t distance = seen[{s.x, s.y}];
    if (distance > 0) reachable.push_back(s);
    // Squares at exactly `reach` steps are kept but not expanded. Reach 0 gives an empty list, and
    // reach 1 gives at most the four neighbours.
    if (distance == reach) continue;
    const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const ZBX_SQUARE next{s.x + step[0], s.y + step[1]};
      if (!allowed(next) || seen.count({next.x, next.y})) continue;
      seen[{next.x, next.y}] = distance + 1;
      queue.push_back(next);
    }
  }
  return reachable;
}
