// Path finder on a grid of squares: routes, the choices around walls, and the 18-step limit.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/map/pathfinder.h"

namespace {

// Squares 0..width-1 x 0..height-1 with some of them walls; asked in cells (2x, 2y).
class Grid : public SQUARE_MAP {
 public:
  // Width and height count squares, and each square covers two cells in each direction.
  Grid(int32_t width, int32_t height) : width_(width), height_(height) {}
  void Wall(int32_t x, int32_t y) { walls_.insert({x, y}); }
  // Negative cells are checked on their own because integer division truncates toward zero: cell
  // -1 divided by 2 gives 0 and would otherwise read as square 0.
  bool SquareBlocked(int32_t column, int32_t row) const override {
    const int32_t x = column / 2, y = row / 2;
    return column < 0 || row < 0 || x >= width_ || y >= height_ || walls_.count({x, y}) != 0;
  }

 private:
  int32_t width_, height_;
  std::set<std::pair<int32_t, int32_t>> walls_;
};

// The route as a vector of directions.
std::vector<int16_t> Route(const int16_t* route) { return std::vector<int16_t>(route + 1, route + 1 + route[0]); }

// Collects the log lines while it exists.
class LogLines {
 public:
  // Clears lines left by an earlier instance and makes a callback log the default, so the lines
  // the path finder logs land in Lines().
  LogLines() {
    Lines().clear();
    log_ = LOG_Create(0, LOG_OUT_CALLBACK, nullptr);
    // The lambda captures nothing, so it can serve as a plain function callback, and it reaches
    // the vector only through the static Lines().
    LOG_SetCallback(log_, [](const char* text) -> int16_t {
      Lines().emplace_back(text);
      return 0;
    });
    LOG_SetDefault(log_);
  }
  ~LogLines() { LOG_Close(log_); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  // Matches exactly. The path finder's texts end in a blank, so the expected strings carry that
  // blank too.
  bool Has(const std::string& line) const {
    for (const auto& l : Lines()) {
      if (l == line) return true;
    }
    return false;
  }

 private:
  LOG* log_;
};

// A route holds its step count at index 0 and the directions after it. After step 2 of the first
// route the walker stands on square (4, 2), which is cells (8, 4), and asking for a step past the
// end gives -1.
TEST(PathFinder, StraightAndCornerRoutes) {
  Grid grid(10, 10);
  PATHFINDER finder(&grid);
  EXPECT_EQ(Route(finder.FindRoute(2, 2, 4, 2)), (std::vector<int16_t>{PATH_RIGHT, PATH_RIGHT}));
  EXPECT_EQ(finder.PositionColumn(2), 8);
  EXPECT_EQ(finder.PositionRow(2), 4);
  EXPECT_EQ(finder.PositionColumn(3), -1);
  EXPECT_EQ(Route(finder.FindRoute(2, 2, 3, 3)), (std::vector<int16_t>{PATH_RIGHT, PATH_DOWN}));
  EXPECT_EQ(Route(finder.FindRoute(4, 4, 2, 1)), (std::vector<int16_t>{PATH_UP, PATH_UP, PATH_UP, PATH_LEFT, PATH_LEFT}));
  // CopyRoute copies the count and the directions, and twenty entries are ample for this two-step
  // route.
  int16_t copy[20] = {};
  PATHFINDER::CopyRoute(finder.FindRoute(5, 5, 5, 7), copy);
  EXPECT_EQ(copy[0], 2);
  EXPECT_EQ(copy[1], PATH_DOWN);
  EXPECT_EQ(copy[2], PATH_DOWN);
}

TEST(PathFinder, AlreadyThereGivesAnEmptyRoute) {
  LogLines log;
  Grid grid(4, 4);
  PATHFINDER finder(&grid);
  EXPECT_EQ(finder.FindRoute(1, 1, 1, 1)[0], 0);
  EXPECT_TRUE(log.Has("Zorbelix Pathfinder: Already there! "));
}

// The start is (2, 4) with a wall to its right. The first step heads toward the destination's row,
// and goes down when it is the same row. With the square below walled it goes up, and with both
// walled it steps left.
TEST(PathFinder, AWallToTheRightIsPassedBelowOrAbove) {
  struct Case {
    int16_t destY;
    std::vector<std::pair<int, int>> walls;
    int16_t firstStep;
  };
  // start (2, 4), wall (3, 4), destination (5, destY)
  for (const Case& c : {Case{6, {}, PATH_DOWN}, Case{2, {}, PATH_UP}, Case{4, {}, PATH_DOWN},
                        Case{4, {{2, 5}}, PATH_UP}, Case{4, {{2, 5}, {2, 3}}, PATH_LEFT}}) {
    Grid grid(10, 10);
    grid.Wall(3, 4);
    for (auto [x, y] : c.walls) grid.Wall(x, y);
    PATHFINDER finder(&grid);
    const int16_t* route = finder.FindRoute(2, 4, 5, c.destY);
    ASSERT_GT(route[0], 0) << c.destY;
    EXPECT_EQ(route[1], c.firstStep) << c.destY << " walls " << c.walls.size();
  }
  // With walls on all four sides, the finder returns an empty route.
  Grid boxed(10, 10);
  for (auto [x, y] : {std::pair{3, 4}, {2, 5}, {2, 3}, {1, 4}}) boxed.Wall(x, y);
  PATHFINDER finder(&boxed);
  EXPECT_EQ(finder.FindRoute(2, 4, 5, 4)[0], 0);
}

// Along row 1, a route of 17 steps passes. Exactly 18 steps in either direction gives an empty
// route with the log line, while 19 or 25 give an empty route without it.
TEST(PathFinder, RoutesOf18StepsOrMoreAreRefused) {
  Grid grid(30, 3);
  PATHFINDER finder(&grid);
  {
    LogLines log;
    const int16_t* route = finder.FindRoute(0, 1, 17, 1);
    EXPECT_EQ(route[0], 17);
    EXPECT_EQ(Route(route), std::vector<int16_t>(17, PATH_RIGHT));
    EXPECT_FALSE(log.Has("Zorbelix Pathfinder: Not valid! "));
  }
  {
    LogLines log;
    EXPECT_EQ(finder.FindRoute(0, 1, 18, 1)[0], 0);
    EXPECT_TRUE(log.Has("Zorbelix Pathfinder: Not valid! "));
  }
  for (int16_t distance : {19, 25}) {
    LogLines log;
    EXPECT_EQ(finder.FindRoute(0, 1, distance, 1)[0], 0) << distance;
    EXPECT_FALSE(log.Has("Zorbelix Pathfinder: Not valid! ")) << distance;
  }
  {
    LogLines log;
    EXPECT_EQ(finder.FindRoute(18, 1, 0, 1)[0], 0);
    EXPECT_TRUE(log.Has("Zorbelix Pathfinder: Not valid! "));
  }
}

// The corridor in row 1 is closed at square 4, so the route stops on square 3 after three steps
// instead of being empty.
TEST(PathFinder, ADeadEndKeepsThePartialRoute) {
  // a pocket: the walk enters the corridor to the right and meets its closed end
  Grid grid(6, 3);
  for (int x = 1; x < 6; ++x) grid.Wall(x, 0);
  for (int x = 1; x < 6; ++x) grid.Wall(x, 2);
  grid.Wall(4, 1);
  PATHFINDER finder(&grid);
  const int16_t* route = finder.FindRoute(0, 1, 5, 1);
  EXPECT_EQ(Route(route), (std::vector<int16_t>{PATH_RIGHT, PATH_RIGHT, PATH_RIGHT}));
}

}  // namespace
