// A small layer for the walking tests: blocked squares and exits on a 10 x 10 square map.
#pragma once
#include <cstdint>
#include <set>
#include <utility>

#include "zorbelix_client/client/src/figures/figurworld.h"
#include "zorbelix_client/client/src/map/pathfinder.h"

// A 10 x 10 square layer with blocked squares and exits (blocked squares whose cell value is
// `exitValue`), routed by the path finder.
class FakeWorld : public FIGUR_WORLD, public SQUARE_MAP {
 public:
  const int16_t* FindRoute(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY) override {
    return finder.FindRoute(fromX, fromY, toX, toY);
  }
  bool SquareBlocked(int16_t sx, int16_t sy) const override {
    return sx < 0 || sy < 0 || sx >= 10 || sy >= 10 || blocked.count({sx, sy}) != 0 || exits.count({sx, sy}) != 0;
  }
  bool SquareBlocked(int32_t column, int32_t row) const override {
    return SquareBlocked(static_cast<int16_t>(column / 2), static_cast<int16_t>(row / 2));
  }
  uint16_t ExitValue(int16_t sx, int16_t sy) const override { return exits.count({sx, sy}) != 0 ? exitValue : 0; }

  std::set<std::pair<int16_t, int16_t>> blocked, exits;
  uint16_t exitValue = 3;
  PATHFINDER finder{this};
};
