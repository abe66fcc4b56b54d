// ZORBFIGUR: a user on the layer as an animated figure composed of body-part pictures (shade, feet,
// arms, body, face, hair), drawn into its own 230 x 186 picture whose feet centre stands on the
// figure's position, and a name label on a plate, which the object control places over all objects. Poses advance their phases with the world time; the face blinks
// and shows one of sixteen expressions. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "engine/gfx/src/obj/gfxobj16.h"
#include "zorbelix_client/client/src/figures/figurpics.h"
#include "zorbelix_client/client/src/figures/zorbobj.h"

class FCFLIB_OSGFXOBJ;
class FIGUR_WORLD;
class GLOB_LOADER;
class KORFONT_BASE;
class TILECLOCK;

constexpr int16_t FIGUR_WIDTH = 230;
constexpr int16_t FIGUR_HEIGHT = 186;
constexpr int16_t FIGUR_NO_FACE_HAIR = 99;
constexpr int32_t FIGUR_HOBBIES = 4;
constexpr int32_t FIGUR_STATS = 5;
constexpr int32_t FIGUR_WALK_SPEED = 85;    // pixels per second, walking, dipping and jumping
constexpr int32_t FIGUR_SQUARE = 64;        // pixels of a walking square
constexpr int32_t FIGUR_JUMP_DISTANCE = 80;
constexpr int32_t FIGUR_DIP_DEPTH = 10;
constexpr int32_t FIGUR_ROUTE_SIZE = 21;

// What a figure looks like and who it is, as the world server describes it.
struct FIGUR_LOOK {
  int16_t hair, armLeft, armRight, body;
  int16_t expression;
  int16_t attributeB;
  int16_t sex;        // 1 men, otherwise women
  int32_t itemType;   // held item type, -1 = nothing
};

class ZORBFIGUR : public ZORBOBJ {
 public:
  // A figure standing on square (squareX, squareY) facing the viewer; draws with `font` (font 0, may
  // be null: no label) and takes time and chance from `clock`.
  ZORBFIGUR(int16_t squareX, int16_t squareY, int32_t id, GLOB_LOADER* loader, const FIGUR_LOOK& look,
            const char* name, KORFONT_BASE* font, TILECLOCK* clock);
  // Releases the four part libraries.
  ~ZORBFIGUR() override;

  // 0 when the picture and every part library could be had, else -1 (logged); the client does not
  // add a figure that failed.
  int16_t InitResult() const { return initResult; }

  ZORBOBJ_KIND Kind() const override { return ZORBOBJ_FIGURE; }
  int32_t GetID() const override { return id; }
  // Composes the figure and copies it with the colour key to (x - scrollX - 115, y - scrollY - 152).
  int16_t Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) override;
  GFXRECT ScreenRect(int32_t scrollX, int32_t scrollY) const override;
  // Advances the pose's phases by the whole phase periods since the last step; 1 when they moved.
  int32_t StepAnimation(uint32_t now) override;
  // Composes the figure into its own picture (without copying it anywhere). 0 or -1.
  int16_t Compose();
  // The composed 230 x 186 picture.
  const GFXOBJ16& Picture() const { return picture; }
  // The screen rectangle of the name label's plate at its own place, centred above the head (empty
  // without a font).
  GFXRECT LabelRect(int32_t scrollX, int32_t scrollY) const;
  // Draws the name label, fitted to the picture's width, on its plate with the top-left corner at
  // (x, y) of `target`.
  void DrawLabel(GFXOBJ16* target, int16_t x, int16_t y) const;

  // Swaps a body part (GLOB_PART) for another number; 0, or -1 (logged) when the new library is missing.
  int16_t ExchangePart(int16_t part, int16_t number);
  // Expressions cycle 0, 1, 2 forwards and backwards.
  void NextExpression();
  void PreviousExpression();
  void SetExpression(int16_t value) { expression = value; }
  int16_t GetExpression() const { return expression; }
  // Restarts the pose: phase timer now, feet and arms at phase 0.
  void SetPose(int16_t newPose);
  // Changes the pose and keeps the phases and the timer.
  void SetPoseOnly(int16_t newPose) { pose = newPose; }
  int16_t GetPose() const { return pose; }
  void SetDirection(int16_t value) { direction = value; }
  int16_t GetDirection() const { return direction; }
  void StartGiving() { SetPose(FIGUR_GIVE); }
  void StartGesture() { SetPose(FIGUR_GESTURE); }
  const char* Name() const { return name; }
  const char* HomeTown() const { return homeTown; }
  int16_t GetAttributeB() const { return attributeB; }
  // Hobbies, stats and home town from the figure info.
  void SetInfo(const int16_t hobbies[FIGUR_HOBBIES], const int16_t stats[FIGUR_STATS], const char* town);
  int16_t Hobby(int32_t index) const { return hobbies[index]; }
  int16_t Stat(int32_t index) const { return stats[index]; }
  // 25 for every equal pair of own and other hobbies (all 16 pairs).
  int32_t HobbyMatch(const ZORBFIGUR& other) const;
  // Sum over the stats of 20 when equal, else 18 - 2 |own - other|.
  int32_t StatMatch(const ZORBFIGUR& other) const;
  int16_t GetSex() const { return sex; }
  // Sets the sex and with it the face library.
  void SetSex(int16_t value);
  bool NoFace() const { return noFace; }
  int16_t HairNumber() const { return parts[0]; }
  // The library number of body part `part` (GLOB_PART: hair, left arm, right arm, body).
  int16_t PartNumber(int16_t part) const { return parts[part]; }
  int16_t FeetPhase() const { return feetPhase; }
  int16_t ArmPhase() const { return armRightPhase; }
  int16_t Blink() const { return blink; }
  int32_t HeldItemNumber() const { return itemNumber; }
  int32_t HeldItemType() const { return itemType; }
  // The figure holds item `number` of `type` from now on (-1, -1: nothing).
  void HoldItem(int32_t number, int32_t type) {
    itemNumber = number;
    itemType = type;
  }

  // Walking. The figure walks on `world` (not owned; null: no walking).
  void SetWorld(FIGUR_WORLD* newWorld) { world = newWorld; }
  FIGUR_WORLD* World() const { return world; }
  // Puts the figure at (px, py) and sends it towards square (destX, destY); an exit square (blocked,
  // with a cell value) makes it walk to the nearest free square around it and jump into it. While it walks, the
  // destination is queued and taken after the current walk.
  virtual void MoveTo(int32_t px, int32_t py, int16_t destX, int16_t destY);
  // Moves along the route by the elapsed time at 85 pixels per second, square by square.
  virtual void WalkStep(uint32_t now);
  // Sinks the figure 10 pixels and raises it again before a jump.
  void DipStep(uint32_t now);
  // Moves the jumping figure 80 pixels in its jump direction; then it has left the layer.
  virtual void JumpStep(uint32_t now);
  // Starts the jump towards square (targetX, targetY) from the current square.
  void StartJump(int16_t targetX, int16_t targetY);
  bool Moving() const { return moving; }
  // The square the current walk ends on (before an exit, the free square the jump starts from).
  int16_t WalkTargetX() const { return destX; }
  int16_t WalkTargetY() const { return destY; }
  bool Jumping() const { return jumping; }
  bool Dipping() const { return dipState != 0; }
  bool MoveQueued() const { return queued; }
  bool LeftLayer() const { return leftLayer; }
  void ClearLeftLayer() { leftLayer = false; }
  int16_t JumpDirection() const { return jumpDirection; }
  // The exit square of the last jump started or pending.
  int16_t JumpTargetX() const { return jumpTargetX; }
  int16_t JumpTargetY() const { return jumpTargetY; }
  int16_t SquareX() const { return static_cast<int16_t>((x - 32) / FIGUR_SQUARE); }
  int16_t SquareY() const { return static_cast<int16_t>((y - 32) / FIGUR_SQUARE); }

 protected:
  // Takes the route from the current square to (destX, destY); true when a walk started.
  bool StartWalk(int16_t destX, int16_t destY);
  // The free square beside exit (exitX, exitY) with the shortest route from the figure (a corner
  // square only when no square beside it can be reached; the figure's own square when it is one of
  // them); false when the figure can reach none.
  bool FindJumpStart(int16_t exitX, int16_t exitY, int16_t* startX, int16_t* startY);
  // The walk is over: stand, then jump, take a queued destination or face the front.
  virtual void FinishWalk();
  // A step of the route reached its square (logs "Move:Figur dest_xpos: ..."); `stepsLeft` route
  // steps remain.
  virtual void SquareReached(int16_t stepsLeft);
  // The square the walk is going to.
  int16_t DestinationX() const { return destX; }
  int16_t DestinationY() const { return destY; }
  // Steps of the current route.
  int16_t RouteSteps() const { return route[0]; }
  // Pixels covered since `since` at the walking speed, and `since` moved on by the time they took.
  static int32_t PixelsSince(uint32_t now, uint32_t& since);

 private:
  // Draws one component's picture into the figure picture at its stored place, 14 pixels lower.
  void DrawComponent(const GFXOBJ16* component);
  // The picture of one component for the current pose, direction and phases, or null.
  const GFXOBJ16* ComponentPicture(FIGUR_PART part);
  // Starts, holds or ends a blink; called once per face draw.
  void StepBlink();
  // Moves the phases on by `steps` for the current pose; ends or switches the pose where it ends.
  void AdvancePhases(int32_t steps);

  int32_t id;
  char name[64] = {};
  char homeTown[64] = {};
  int16_t attributeB;
  int16_t sex = 1;
  int16_t expression;
  int16_t direction = 2;
  int16_t pose = FIGUR_STAND;
  uint32_t lastStep = 0;
  int16_t hobbies[FIGUR_HOBBIES] = {};
  int16_t stats[FIGUR_STATS] = {4, 4, 4, 4, 4};
  int32_t itemType;
  int32_t itemNumber;
  int16_t parts[4] = {};                      // hair, left arm, right arm, body numbers
  FCFLIB_OSGFXOBJ* partLibraries[4] = {};     // from the global loader
  FCFLIB_OSGFXOBJ* faceLibrary = nullptr;
  int16_t feetPhase = 0, armLeftPhase = 0, armRightPhase = 0;
  int16_t blink = 0, blinkDraws = 0;
  std::string label;          // the name as it fits the picture's width
  int16_t labelSpacing = 0;
  int16_t labelWidth = 0;     // of the plate
  bool noFace;
  GFXOBJ16 picture;
  GLOB_LOADER* loader;
  KORFONT_BASE* font;
  TILECLOCK* clock;
  int16_t initResult = 0;
  // Walking and jumping.
  FIGUR_WORLD* world = nullptr;
  int16_t destX = 0, destY = 0;
  int16_t route[FIGUR_ROUTE_SIZE] = {};
  int16_t routeIndex = 0;
  int32_t stepPixels = 0;
  uint32_t lastMove = 0;
  bool moving = false;
  bool queued = false;
  int16_t queuedX = 0, queuedY = 0;
  bool jumpPending = false;
  int16_t jumpTargetX = 0, jumpTargetY = 0;
  bool jumping = false;
  int16_t jumpDirection = 0;
  int32_t jumpDistance = 0;
  int16_t dipState = 0;   // 1 sinking, 2 rising, 0 not dipping
  int32_t dipOffset = 0;
  bool leftLayer = false;
};
