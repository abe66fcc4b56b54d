// The path finder's walk.
#include "zorbelix_client/client/src/map/pathfinder.h"

#include <initializer_list>

#include "engine/common/src/base/log.h"

namespace {

// The cell two steps away from (column, row) in `direction`.
void Neighbour(int32_t column, int32_t row, int16_t direction, int32_t* nextColumn, int32_t* nextRow) {
  *nextColumn = column + (direction == PATH_RIGHT ? 2 : direction == PATH_LEFT ? -2 : 0);
  *nextRow = row + (direction == PATH_DOWN ? 2 : direction == PATH_UP ? -2 : 0);
}

}  // namespace

// The route is stored in tile engine cells, so the start and destination squares are doubled. For
// example, square (1, 0) is cell (2, 0), and one step moves two cells.
const int16_t* PATHFINDER::FindRoute(int16_t startX, int16_t startY, int16_t destX, int16_t destY) {
  route_[0] = 0;
  done_ = 0;
  // -1 marks an unused position, so OnRoute cannot match a leftover from an earlier search.
  for (auto& position : positions_) position[0] = position[1] = -1;
  if (startX == destX && startY == destY) {
    LOG_Write(nullptr, LOG_INFO, "Zorbelix Pathfinder: Already there! ");
    return route_;
  }
  positions_[0][0] = static_cast<int16_t>(2 * startX);
  positions_[0][1] = static_cast<int16_t>(2 * startY);
  // The walk starts at depth 1 with direction 0, so the start square records nothing and the first
  // step fills entry 1. Tracing start (0, 0) to destination (1, 0): the east phase finds the right
  // neighbour free, records entry 1 as PATH_RIGHT at cell (2, 0), reaches the destination and
  // returns {1, 2}.
  Walk(1, 2 * startX, 2 * startY, 2 * destX, 2 * destY, 0);
  // A route that reaches the destination in exactly 18 steps still holds count 18 here.
  if (route_[0] > kMaxSteps) {
    route_[0] = 0;
    LOG_Write(nullptr, LOG_INFO, "Zorbelix Pathfinder: Not valid! ");
  }
  return route_;
}

void PATHFINDER::CopyRoute(const int16_t* route, int16_t* target) {
  // Count 0 copies only entry 0.
  for (int16_t i = 0; i <= route[0]; ++i) target[i] = route[i];
}

bool PATHFINDER::OnRoute(int32_t column, int32_t row, int32_t depth) const {
  // The search stops at kPositions, so a depth of 20 stays inside the array.
  for (int32_t k = 0; k <= depth && k < kPositions; ++k) {
    if (positions_[k][0] == column && positions_[k][1] == row) return true;
  }
  return false;
}

void PATHFINDER::Walk(int32_t k, int32_t c, int32_t r, int32_t dc, int32_t dr, int16_t d) {
  // The route has grown past kMaxSteps, so the whole search ends with an empty route.
  if (route_[0] > kMaxSteps) {
    done_ = 1;
    route_[0] = 0;
  }
  int32_t depth = k;
  if (d != 0 && !done_) {
    // Entry 20 would lie outside positions_, so a route this long is dropped.
    if (k >= kPositions) {
      done_ = 1;
      route_[0] = 0;
      return;
    }
    route_[k] = d;
    route_[0] = static_cast<int16_t>(k);
    positions_[k][0] = static_cast<int16_t>(c);
    positions_[k][1] = static_cast<int16_t>(r);
    depth = k + 1;
  }
  // Setting done_ makes every caller up the chain skip its remaining phases and keep the recorded
  // route.
  if ((c == dc && r == dr) || done_) {
    done_ = 1;
    return;
  }
  auto blocked = [&](int16_t direction) {
    int32_t nc = 0, nr = 0;
    Neighbour(c, r, direction, &nc, &nr);
    return map_->SquareBlocked(nc, nr);
  };
  auto free = [&](int16_t direction) {
    int32_t nc = 0, nr = 0;
    Neighbour(c, r, direction, &nc, &nr);
    // A free neighbour is one that is walkable and is not found among positions 0..depth.
    return !map_->SquareBlocked(nc, nr) && !OnRoute(nc, nr, depth);
  };
  // Walks on from the neighbour in `direction`; later phases continue from there.
  auto step = [&](int16_t direction) {
    int32_t nc = 0, nr = 0;
    Neighbour(c, r, direction, &nc, &nr);
    Walk(depth, nc, nr, dc, dr, direction);
    // Moving c and r here makes the later phases of this call test and step from the neighbour,
    // not from the original cell.
    c = nc;
    r = nr;
  };
  // Takes the first free direction of the list, if any.
  auto firstFree = [&](std::initializer_list<int16_t> directions) {
    for (int16_t direction : directions) {
      if (free(direction)) {
        step(direction);
        return;
      }
    }
  };

  // The phases run in the order east, south, north and west. Each phase compares against the
  // current position, which an earlier phase may have moved, and each phase is skipped once done_
  // is set.
  if (c < dc && !done_) {  // east
    if (free(PATH_RIGHT)) step(PATH_RIGHT);
    else if (r < dr && free(PATH_DOWN)) step(PATH_DOWN);
    else if (r > dr && free(PATH_UP)) step(PATH_UP);
    else firstFree({PATH_DOWN, PATH_UP, PATH_LEFT});
  }
  if (r < dr && !done_) {  // south: straight down is not checked against the route
    // The only route check here is that the walk does not reverse the step just taken.
    if (!blocked(PATH_DOWN) && d != PATH_UP) step(PATH_DOWN);
    else if (c < dc && free(PATH_RIGHT)) step(PATH_RIGHT);
    else if (c > dc && free(PATH_LEFT)) step(PATH_LEFT);
    else firstFree({PATH_RIGHT, PATH_LEFT, PATH_DOWN});
  }
  if (r > dr && !done_) {  // north
    if (free(PATH_UP)) step(PATH_UP);
    else if (c < dc && free(PATH_RIGHT)) step(PATH_RIGHT);
    else if (c > dc && free(PATH_LEFT)) step(PATH_LEFT);
    else firstFree({PATH_RIGHT, PATH_LEFT, PATH_DOWN});
  }
  if (c > dc && !done_) {  // west
    if (free(PATH_LEFT)) step(PATH_LEFT);
    else if (r < dr && free(PATH_DOWN)) step(PATH_DOWN);
    else if (r > dr && free(PATH_UP)) step(PATH_UP);
    else firstFree({PATH_DOWN, PATH_UP, PATH_RIGHT});
  }
}
