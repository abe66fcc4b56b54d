// The own figure: exits with their target layer, the click, the view following it, leaving the layer.
#include "zorbelix_client/client/src/figures/zorbplayer.h"

#include "engine/common/src/base/log.h"
#include "zorbelix_client/client/src/figures/figurworld.h"
#include "zorbelix_client/client/src/figures/playerview.h"

ZORBPLAYER::ZORBPLAYER(int16_t squareX, int16_t squareY, int16_t onLayer, int32_t id, GLOB_LOADER* loader,
                       const FIGUR_LOOK& look, const char* name, KORFONT_BASE* font, TILECLOCK* clock,
                       PLAYER_VIEW* playerView)
    : ZORBFIGUR(squareX, squareY, id, loader, look, name, font, clock), layer(onLayer), view(playerView) {}

void ZORBPLAYER::MoveTo(int32_t px, int32_t py, int16_t toX, int16_t toY) {
  FIGUR_WORLD* layerWorld = World();
  // Without a world no square is checked. On a blocked square an exit value of 0 drops the whole
  // move (no click), and a non-zero value becomes the target layer while the move goes on.
  if (layerWorld && layerWorld->SquareBlocked(toX, toY)) {
    const uint16_t exitValue = layerWorld->ExitValue(toX, toY);
    if (exitValue == 0) return;
    targetLayer = static_cast<int16_t>(exitValue);
  }
  if (view) view->Click();
  // The start square is read before the base MoveTo changes the figure, only for the log.
  const int16_t fromX = SquareX(), fromY = SquareY();
  ZORBFIGUR::MoveTo(px, py, toX, toY);
  LOG_Printf(nullptr, LOG_INFO, "MOVE:Player from: %d :%d to dest_xpos: %d dest_ypos:%d SSS %d", fromX, fromY, toX,
             toY, Moving() ? RouteSteps() : 0);
}

void ZORBPLAYER::WalkStep(uint32_t now) {
  LOG_Write(nullptr, LOG_INFO, "Zorbelix ZORBPLAYER: Moving...");
  ZORBFIGUR::WalkStep(now);
}

void ZORBPLAYER::SquareReached(int16_t stepsLeft) {
  LOG_Printf(nullptr, LOG_INFO, "Move:Player dest_xpos: %d dest_ypos:%d tile_x :%d tile_y: %d distance %d",
             DestinationX(), DestinationY(), SquareX(), SquareY(), stepsLeft);
  // Follows on the fourth square since the last Follow, which resets the counter, so the 4th, 8th
  // and later squares of a long walk.
  if (++squaresSinceFollow >= PLAYER_FOLLOW_SQUARES) Follow();
}

void ZORBPLAYER::FinishWalk() {
  const bool atDestination = SquareX() == DestinationX() && SquareY() == DestinationY();
  LOG_Write(nullptr, LOG_INFO, atDestination ? "Player: Reached Pos" : "Player Reached");
  // Follow runs before the base FinishWalk, which starts a pending jump.
  Follow();
  ZORBFIGUR::FinishWalk();
}

void ZORBPLAYER::JumpStep(uint32_t now) {
  const bool wasJumping = Jumping();
  ZORBFIGUR::JumpStep(now);
  // Acts only on the frame the jump ends: it was jumping before the step and is not after it.
  if (!wasJumping || Jumping()) return;
  SetPose(FIGUR_STAND);
  if (view) view->StopScroll();
}

void ZORBPLAYER::Follow() {
  squaresSinceFollow = 0;
  if (view) view->Follow(X(), Y());
}
