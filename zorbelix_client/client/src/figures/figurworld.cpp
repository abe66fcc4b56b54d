/*
 * Answers a figure's questions from the main map. Routes come from its path finder, and a square's
 * block and exit checks read the map cell at twice the square's coordinates.
 */
#include "zorbelix_client/client/src/figures/figurworld.h"

#include "zorbelix_client/client/src/map/mainmap.h"

const int16_t* MAINMAP_WORLD::FindRoute(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY) {
  return map->PathFinder()->FindRoute(fromX, fromY, toX, toY);
}

bool MAINMAP_WORLD::SquareBlocked(int16_t squareX, int16_t squareY) const {
  return map->SquareBlocked(2 * squareX, 2 * squareY);
}

uint16_t MAINMAP_WORLD::ExitValue(int16_t squareX, int16_t squareY) const {
  return map->CellValue(2 * squareX, 2 * squareY);
}
