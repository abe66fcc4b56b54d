// PATHFINDER: short routes for the figures on the 64-pixel world squares. A bounded depth-first walk
// that heads greedily for the destination, one square up, right, down or left per step, avoids the
// squares already on the route and refuses routes of 18 or more steps. It works in tile engine
// cells: square (x, y) is cell (2x, 2y) and one step moves 2 cells. Allocates nothing.
#pragma once
#include <cstdint>

// The walking test the path finder asks: whether the square whose top-left cell is (column, row)
// cannot be walked on.
class SQUARE_MAP {
 public:
  virtual ~SQUARE_MAP() = default;
  virtual bool SquareBlocked(int32_t column, int32_t row) const = 0;
};

// Step directions of a route.
enum PATH_DIRECTION : int16_t { PATH_UP = 1, PATH_RIGHT = 2, PATH_DOWN = 3, PATH_LEFT = 4 };

class PATHFINDER {
 public:
  static constexpr int kPositions = 20;
  static constexpr int16_t kMaxSteps = 17;

  // Walks on `map` (not owned).
  explicit PATHFINDER(const SQUARE_MAP* map) : map_(map) {}

  // The route from square (startX, startY) to (destX, destY): entry 0 the step count n, entries 1..n
  // the directions. Count 0: start equals destination (logs "Zorbelix Pathfinder: Already there! "),
  // no free way out, or 18 steps or more (exactly 18 logs "Zorbelix Pathfinder: Not valid! "). A
  // walk that ends in a dead end keeps the steps recorded last. Valid until the next call.
  const int16_t* FindRoute(int16_t startX, int16_t startY, int16_t destX, int16_t destY);
  // Copies entries 0..count of `route` to `target`, which holds at least count + 1 entries.
  static void CopyRoute(const int16_t* route, int16_t* target);
  // Position k of the last walk as (column, row) cells; (-1, -1) when unused.
  int16_t PositionColumn(int k) const { return positions_[k][0]; }
  int16_t PositionRow(int k) const { return positions_[k][1]; }

 private:
  void Walk(int32_t depth, int32_t column, int32_t row, int32_t destColumn, int32_t destRow, int16_t direction);
  bool OnRoute(int32_t column, int32_t row, int32_t depth) const;

  const SQUARE_MAP* map_;
  int16_t route_[kPositions + 1] = {};
  int16_t positions_[kPositions][2] = {};
  int16_t done_ = 0;
};
