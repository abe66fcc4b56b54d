// FIGUR_WORLD: what a walking figure asks of the layer: routes between squares, whether a square is
// blocked and the exit value of its cell. MAINMAP_WORLD answers from the main map. Main thread only.
#pragma once
#include <cstdint>

class MAINMAP;

class FIGUR_WORLD {
 public:
  virtual ~FIGUR_WORLD() = default;
  // The route between two squares: entry 0 the step count (0 = none), then directions 1 up, 2 right,
  // 3 down, 4 left. Valid until the next call.
  virtual const int16_t* FindRoute(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY) = 0;
  // True when the square cannot be walked on.
  virtual bool SquareBlocked(int16_t squareX, int16_t squareY) const = 0;
  // The ground cell value of the square (an exit's target layer, 0 for none).
  virtual uint16_t ExitValue(int16_t squareX, int16_t squareY) const = 0;
};

class MAINMAP_WORLD : public FIGUR_WORLD {
 public:
  explicit MAINMAP_WORLD(MAINMAP* map) : map(map) {}
  const int16_t* FindRoute(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY) override;
  bool SquareBlocked(int16_t squareX, int16_t squareY) const override;
  uint16_t ExitValue(int16_t squareX, int16_t squareY) const override;

 private:
  MAINMAP* map;  // not owned
};
