// ZORBPLAYER: the user's own figure. It walks and jumps like every figure, and besides: a click on
// an exit makes the exit's cell value its target layer (a blocked square without one is ignored),
// every accepted move clicks, the view follows it every fourth square and at the destination, and
// a jump that ends stops the view's scroll and marks the layer as left, so that the client asks the
// server for the target layer. Main thread only.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/figures/zorbfigur.h"

class PLAYER_VIEW;

// Squares walked before the view follows the figure again.
constexpr int16_t PLAYER_FOLLOW_SQUARES = 4;

class ZORBPLAYER : public ZORBFIGUR {
 public:
  // The own figure on square (squareX, squareY) of layer `layer`, with the view and sound of `view`
  // (not owned, may be null); the rest as for ZORBFIGUR.
  ZORBPLAYER(int16_t squareX, int16_t squareY, int16_t layer, int32_t id, GLOB_LOADER* loader, const FIGUR_LOOK& look,
             const char* name, KORFONT_BASE* font, TILECLOCK* clock, PLAYER_VIEW* view);

  // As ZORBFIGUR::MoveTo; a blocked square without a cell value is ignored, an exit's cell value
  // becomes the target layer; an accepted move clicks and logs "MOVE:Player from: ...".
  void MoveTo(int32_t px, int32_t py, int16_t destX, int16_t destY) override;
  // As ZORBFIGUR::WalkStep, logging "Zorbelix ZORBPLAYER: Moving...".
  void WalkStep(uint32_t now) override;
  // As ZORBFIGUR::JumpStep; when the jump ends the figure stands (pose 0) and the view's scroll stops.
  void JumpStep(uint32_t now) override;

  // The layer the figure is on, and the layer its exit leads to (0 before an exit was chosen).
  int16_t Layer() const { return layer; }
  void SetLayer(int16_t value) { layer = value; }
  int16_t TargetLayer() const { return targetLayer; }
  // Squares walked since the view last followed the figure.
  int16_t SquaresSinceFollow() const { return squaresSinceFollow; }

 protected:
  // Logs "Move:Player ...", and lets the view follow every fourth square.
  void SquareReached(int16_t stepsLeft) override;
  // Logs "Player: Reached Pos" (at the destination) or "Player Reached", lets the view follow and
  // starts a pending jump.
  void FinishWalk() override;

 private:
  // Brings the figure into view and starts counting squares anew.
  void Follow();

  int16_t layer;
  int16_t targetLayer = 0;
  int16_t squaresSinceFollow = 0;
  PLAYER_VIEW* view;
};
