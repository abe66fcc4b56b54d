/*
 * A chat figure built from layered component pictures. It borrows body-part libraries from the
 * global loader, advances its animation phases by clock time, and composes shade, feet, arms,
 * body, face and hair into its own picture before copying that onto the target. StepAnimation
 * moves poses and phases on and requests a redraw; Draw composes, clears the request and blits.
 * Its name label is measured here for the label placer and drawn when asked. It also holds hobbies
 * and stats, scored against another figure.
 */
#include "zorbelix_client/client/src/figures/zorbfigur.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/common/src/base/log.h"
#include "engine/gfx/src/obj/fcflib_osgfxobj.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/korfont_fit.h"
#include "engine/tileengine/src/tileclock.h"
#include "zorbelix_client/client/src/figures/globloader.h"

namespace {

// DrawComponent adds this to each component's stored y.
constexpr int16_t kPlaceShift = 14;   // component pictures sit this much lower than stored
// The figure's foot point inside its picture: ScreenRect offsets the picture so the figure's
// position lands here, and the label is centred on kFeetX.
constexpr int16_t kFeetX = 115, kFeetY = 152;
// Arm animations run through phases 0 to 12.
constexpr int16_t kLastArmPhase = 12;
// Idle shows phases 1 to 5 before the figure stands again.
constexpr int16_t kLastIdlePhase = 5;
// The last jump feet phase, held while hovering.
constexpr int16_t kHoverFeetPhase = 9;
// The name label: white on a dark plate, its text 8 pixels below the picture's top.
constexpr int16_t kLabelTop = 8, kLabelPadding = 3;
constexpr uint16_t kLabelInk = 0xFFFF, kLabelPlate = 0x2104, kLabelFrame = 0x6B4D;  // (32, 32, 32), (108, 104, 104)
const char* const kPartErrors[4] = {"ZORBELIX Figurhair: Cannot alloc hair library.",
                                    "ZORBELIX Figurarml: Cannot alloc arml library.",
                                    "ZORBELIX Figurarmr: Cannot alloc armr library.",
                                    "ZORBELIX Figurbody: Cannot alloc body library."};
// Logged by the constructor; kPartErrors serve ExchangePart.
const char* const kAllocErrors[4] = {"Zorbelix Figur: Alloc HAIR failed.", "Zorbelix Figur: Alloc ARML failed.",
                                     "Zorbelix Figur: Alloc ARMR failed.", "Zorbelix Figur: Alloc BODY failed."};

// Milliseconds per phase of a pose, 0 for a pose without phases.
uint32_t PhasePeriod(int16_t pose) {
  switch (pose) {
    case FIGUR_STAND:
      // Standing advances by chance in StepAnimation, never by time, so this 0 is never used as a
      // divisor.
      return 0;
    case FIGUR_WALK:
    case FIGUR_WALK_GESTURE:
      return 50;
    default:
      return 100;
  }
}

// The most phases one step may advance (0 = no limit).
int32_t PhaseCap(int16_t pose) {
  // A walk advances at most one full 13-phase cycle per step, and a hover at most 3 phases.
  if (pose == FIGUR_WALK || pose == FIGUR_WALK_GESTURE) return 13;
  if (pose == FIGUR_HOVER) return 3;
  return 0;
}

}  // namespace

ZORBFIGUR::ZORBFIGUR(int16_t squareX, int16_t squareY, int32_t id, GLOB_LOADER* loader, const FIGUR_LOOK& look,
                     const char* figureName, KORFONT_BASE* font, TILECLOCK* clock)
    : id(id),
      attributeB(look.attributeB),
      expression(look.expression),
      itemType(look.itemType),
      itemNumber(look.itemType == -1 ? -1 : 0),
      noFace(look.hair == FIGUR_NO_FACE_HAIR),
      loader(loader),
      font(font),
      clock(clock) {
  // Squares are 64 pixels: square (3, 2) gives x 224, y 160 and depth 346.
  x = 64 * squareX + 32;
  y = 64 * squareY + 32;
  depth = 64 * squareY + 218;
  // Copies the name, cut to the buffer; a null name gives an empty one.
  std::snprintf(name, sizeof name, "%s", figureName != nullptr ? figureName : "");
  if (font != nullptr) {
    // The text is fitted to the picture's width less the padding on both sides, and the plate
    // width adds that padding back.
    const KORFONT_FIT fit = KORFONT_Fit(*font, name, FIGUR_WIDTH - 2 * kLabelPadding);
    label = fit.text;
    labelSpacing = fit.spacing;
    labelWidth = static_cast<int16_t>(fit.width + 2 * kLabelPadding);
  }
  // The clock must be set here, since the animation timer starts now.
  lastStep = clock->Now();
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbfigur: Figur created: %d", static_cast<int>(id));
  GFXOBJ16_Init(&picture);
  if (GFXOBJ16_Create(&picture, 0, 0, FIGUR_WIDTH, FIGUR_HEIGHT, 0) != 0) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix Figur: Alloc figur_gfxobj failed.");
    initResult = -1;
    // Leaves before any part library is borrowed.
    return;
  }
  const int16_t numbers[4] = {look.hair, look.armLeft, look.armRight, look.body};
  // Set before the loop so the face library is known when the check at part 0 runs.
  SetSex(look.sex);
  // Every part is tried even after a failure, so each failed part is logged and initResult ends as
  // -1.
  for (int16_t part = 0; part < 4; ++part) {
    parts[part] = numbers[part];
    partLibraries[part] = loader->GetPartLibrary(part, numbers[part]);
    if (partLibraries[part] == nullptr) {
      LOG_Write(nullptr, LOG_ERROR, kAllocErrors[part]);
      initResult = -1;
    }
    if (part == 0 && faceLibrary == nullptr) {
      LOG_Write(nullptr, LOG_ERROR, "Zorbelix Figur: Alloc FACE failed.");
      initResult = -1;
    }
  }
  if (loader->Stand() == nullptr || loader->Walk() == nullptr || loader->Jump() == nullptr ||
      loader->Shade() == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, "Zorbelix Figur: Alloc FEET failed.");
    initResult = -1;
  }
  if (initResult == 0) LOG_Write(nullptr, LOG_INFO, "Zorbelix Zorbfigur: OK");
}

ZORBFIGUR::~ZORBFIGUR() {
  for (int16_t part = 0; part < 4; ++part) {
    // Releases only the parts actually obtained, so each part library's user count drops exactly
    // as much as it rose.
    if (partLibraries[part] != nullptr) loader->ReleasePartLibrary(part, parts[part]);
  }
  GFXOBJ16_Clear(&picture);
  LOG_Printf(nullptr, LOG_INFO, "Zorbelix Zorbfigur: Figur destroy: %d", static_cast<int>(id));
  LOG_Write(nullptr, LOG_INFO, "Zorbelix Figur: Figur destroyed!");
}

void ZORBFIGUR::SetSex(int16_t value) {
  sex = value;
  // Sex 1 takes the men's faces; any other value takes the women's.
  faceLibrary = sex == 1 ? loader->FaceMen() : loader->FaceWomen();
}

int16_t ZORBFIGUR::ExchangePart(int16_t part, int16_t number) {
  if (part < 0 || part >= 4) return -1;
  // The old library is released before the new one is asked for. When this figure is its only
  // user, exchanging to the same number destroys the library and loads it again.
  if (partLibraries[part] != nullptr) loader->ReleasePartLibrary(part, parts[part]);
  parts[part] = number;
  partLibraries[part] = loader->GetPartLibrary(part, number);
  // Only the hair number decides whether the face is drawn.
  if (part == 0) noFace = number == FIGUR_NO_FACE_HAIR;
  // A redraw is requested even when the load fails; the missing part is then left out of the
  // picture.
  RequestRedraw();
  if (partLibraries[part] == nullptr) {
    LOG_Write(nullptr, LOG_ERROR, kPartErrors[part]);
    return -1;
  }
  return 0;
}

// Expressions cycle 0, 1, 2: after 2 comes 0.
void ZORBFIGUR::NextExpression() { expression = static_cast<int16_t>((expression + 1) % 3); }

// From 0, or any negative value, the previous expression is 2.
void ZORBFIGUR::PreviousExpression() { expression = static_cast<int16_t>(expression <= 0 ? 2 : expression - 1); }

void ZORBFIGUR::SetPose(int16_t newPose) {
  pose = newPose;
  lastStep = clock->Now();
  // Every pose starts at phase 0 with a fresh timer.
  feetPhase = armLeftPhase = armRightPhase = 0;
  RequestRedraw();
}

void ZORBFIGUR::SetInfo(const int16_t newHobbies[FIGUR_HOBBIES], const int16_t newStats[FIGUR_STATS],
                        const char* town) {
  std::copy(newHobbies, newHobbies + FIGUR_HOBBIES, hobbies);
  std::copy(newStats, newStats + FIGUR_STATS, stats);
  std::snprintf(homeTown, sizeof homeTown, "%s", town != nullptr ? town : "");
}

int32_t ZORBFIGUR::HobbyMatch(const ZORBFIGUR& other) const {
  int32_t match = 0;
  for (int16_t own : hobbies) {
    // Each equal pair scores 25, so a hobby repeated on either side counts more than once. With
    // two hobbies each, 1 and 2 against 2 and 2 give 50.
    for (int16_t theirs : other.hobbies) match += own == theirs ? 25 : 0;
  }
  return match;
}

int32_t ZORBFIGUR::StatMatch(const ZORBFIGUR& other) const {
  int32_t match = 0;
  for (int32_t i = 0; i < FIGUR_STATS; ++i) {
    // Equal stats score 20; otherwise the score is 18 less twice the gap. A gap of 1 gives 16, 3
    // gives 12 and 10 gives -2, so the sum can drop below 0.
    match += stats[i] == other.stats[i] ? 20 : 18 - 2 * std::abs(stats[i] - other.stats[i]);
  }
  return match;
}

int32_t ZORBFIGUR::StepAnimation(uint32_t now) {
  if (pose == FIGUR_STAND) {
    // A standing figure starts idling only when the clock's random value is a multiple of 1000.
    if (clock->Random() % 1000 != 0) return 0;
    SetPose(FIGUR_IDLE);
    return 1;
  }
  const uint32_t period = PhasePeriod(pose);
  // Unsigned subtraction keeps the elapsed time right across a wrap of the clock value. Example:
  // period 100 and 250 ms elapsed give 2 steps.
  int32_t steps = static_cast<int32_t>((now - lastStep) / period);
  if (steps < 1) return 0;
  const int32_t cap = PhaseCap(pose);
  // After a long pause a walk or hover jumps at most its cap and the timer restarts now, dropping
  // the rest. Otherwise the timer moves by whole periods only, so the 50 ms left over from 250
  // carry into the next call.
  if (cap != 0 && steps > cap) {
    steps = cap;
    lastStep = now;
  } else {
    lastStep += static_cast<uint32_t>(steps) * period;
  }
  // A phase change may end the pose through SetPose, which restarts the timer again.
  AdvancePhases(steps);
  RequestRedraw();
  return 1;
}

void ZORBFIGUR::AdvancePhases(int32_t steps) {
  for (int32_t i = 0; i < steps; ++i) {
    switch (pose) {
      case FIGUR_IDLE:
        // Reaching phase 6 returns the figure to standing and drops the remaining steps.
        if (++feetPhase > kLastIdlePhase) {
          SetPose(FIGUR_STAND);
          return;
        }
        break;
      case FIGUR_WALK:
        // All three phases move together, wrapping from 12 to 0.
        feetPhase = armLeftPhase = armRightPhase = static_cast<int16_t>((feetPhase + 1) % 13);
        break;
      case FIGUR_JUMP:
        // The feet climb to phase 9 and stay there while the arms run on. After arm phase 12 the
        // jump turns into a hover, which drives the later steps.
        feetPhase = std::min<int16_t>(static_cast<int16_t>(feetPhase + 1), kHoverFeetPhase);
        armLeftPhase = static_cast<int16_t>(armLeftPhase + 1);
        armRightPhase = armLeftPhase;
        if (armLeftPhase > kLastArmPhase) {
          pose = FIGUR_HOVER;
          feetPhase = kHoverFeetPhase;
          armLeftPhase = armRightPhase = 0;
        }
        break;
      case FIGUR_GESTURE:
      case FIGUR_GIVE:
        // Only the right arm moves; after phase 12 the figure stands again.
        if (++armRightPhase > kLastArmPhase) {
          SetPose(FIGUR_STAND);
          return;
        }
        break;
      case FIGUR_HOVER:
        // Hovering arms cycle through 0, 1, 2 with the feet held at 9.
        armLeftPhase = armRightPhase = static_cast<int16_t>((armLeftPhase + 1) % 3);
        feetPhase = kHoverFeetPhase;
        break;
      case FIGUR_WALK_GESTURE:
        feetPhase = armLeftPhase = static_cast<int16_t>((feetPhase + 1) % 13);
        // The gesture runs on the right arm while the feet and left arm keep walking. When it
        // ends, the right arm joins the walk at the left arm's phase.
        if (++armRightPhase > kLastArmPhase) {
          pose = FIGUR_WALK;
          armRightPhase = armLeftPhase;
        }
        break;
      default:
        // Standing has no phases to advance.
        return;
    }
  }
}

void ZORBFIGUR::StepBlink() {
  // Called each time the face is composed, so blinking follows draws rather than time. With eyes
  // open, a call closes them when the random value is a multiple of 40. They stay closed for 11
  // composed faces: the one that closed them and ten more.
  if (blink == 0) {
    if (clock->Random() % 40 == 0) {
      blink = 1;
      blinkDraws = 0;
    }
  } else if (blinkDraws < 10) {
    ++blinkDraws;
  } else {
    blink = 0;
  }
}

const GFXOBJ16* ZORBFIGUR::ComponentPicture(FIGUR_PART part) {
  const int16_t d = direction;
  switch (part) {
    case FIGUR_PART_SHADE:
      // Each component is looked up in its library for the current direction; a missing library
      // gives null, which DrawComponent skips.
      return loader->Shade() != nullptr ? loader->Shade()->Object(FIGUR_ShadePicture(d)) : nullptr;
    case FIGUR_PART_FEET: {
      const FIGUR_FEET_PICTURE feet = FIGUR_FeetPicture(pose, d, feetPhase);
      FCFLIB_OSGFXOBJ* library = feet.library == FIGUR_FEET_WALK   ? loader->Walk()
                                 : feet.library == FIGUR_FEET_JUMP ? loader->Jump()
                                                                   : loader->Stand();
      return library != nullptr ? library->Object(feet.picture) : nullptr;
    }
    case FIGUR_PART_ARML:
      return partLibraries[1] != nullptr ? partLibraries[1]->Object(FIGUR_ArmLeftPicture(pose, d, armLeftPhase))
                                         : nullptr;
    case FIGUR_PART_ARMR:
      return partLibraries[2] != nullptr ? partLibraries[2]->Object(FIGUR_ArmRightPicture(pose, d, armRightPhase))
                                         : nullptr;
    case FIGUR_PART_BODY:
      // Body and hair take the direction itself as their picture number.
      return partLibraries[3] != nullptr ? partLibraries[3]->Object(d) : nullptr;
    case FIGUR_PART_FACE:
      // Composing the face advances the blink, so the blink does not move on for a faceless
      // figure.
      StepBlink();
      return faceLibrary != nullptr ? faceLibrary->Object(FIGUR_FacePicture(d, expression, blink)) : nullptr;
    case FIGUR_PART_HAIR:
      return partLibraries[0] != nullptr ? partLibraries[0]->Object(d) : nullptr;
  }
  return nullptr;
}

void ZORBFIGUR::DrawComponent(const GFXOBJ16* component) {
  if (component == nullptr) return;
  const GFXRECT area{0, 0, FIGUR_WIDTH, FIGUR_HEIGHT};
  // Each component sits at its own stored offset, moved down by kPlaceShift, clipped to the
  // picture and drawn transparently.
  GFXOBJ16_DrawPart(component, 0, 0, component->width, component->height, component->x,
                    static_cast<int16_t>(component->y + kPlaceShift), &area, &picture, GFXOBJ16_TRANSPARENT);
}

int16_t ZORBFIGUR::Compose() {
  // Fails when the constructor could not create the picture.
  if (picture.surface == nullptr) return -1;
  // Wipes the last frame before the components are layered.
  GFXOBJ16_FillAll(&picture, 0);
  const FIGUR_PART* order = FIGUR_DrawOrder(direction);
  // The five lower components are drawn in the direction's order, then the face unless the hair
  // number is FIGUR_NO_FACE_HAIR, then the hair over everything.
  for (int32_t i = 0; i < 5; ++i) DrawComponent(ComponentPicture(order[i]));
  if (!noFace) DrawComponent(ComponentPicture(FIGUR_PART_FACE));
  DrawComponent(ComponentPicture(FIGUR_PART_HAIR));
  return 0;
}

GFXRECT ZORBFIGUR::LabelRect(int32_t scrollX, int32_t scrollY) const {
  // With no font or label the rectangle is empty, which the label placer skips.
  if (font == nullptr || label.empty()) return {};
  const GFXRECT picture = ScreenRect(scrollX, scrollY);
  // Centred on the foot point's x, one pixel above the text's top. With labelWidth 40 the plate
  // starts 95 pixels right of the picture's left edge.
  return {static_cast<int16_t>(picture.x + kFeetX - labelWidth / 2), static_cast<int16_t>(picture.y + kLabelTop - 1),
          labelWidth, static_cast<int16_t>(font->Height() + 1)};
}

void ZORBFIGUR::DrawLabel(GFXOBJ16* target, int16_t x, int16_t y) const {
  if (font == nullptr || label.empty()) return;
  const auto height = static_cast<int16_t>(font->Height() + 1);
  const GFXRECT plate{x, y, labelWidth, height};
  const GFXRECT inner{static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(labelWidth - 2),
                      static_cast<int16_t>(height - 2)};
  // The frame colour fills the whole plate, then the plate colour fills everything but a one-pixel
  // border.
  GFXOBJ16_Fill(target, &plate, kLabelFrame);
  GFXOBJ16_Fill(target, &inner, kLabelPlate);
  // The text starts past the left padding, on the plate's top row.
  font->DrawStringColoured(target, static_cast<int16_t>(x + kLabelPadding), y, kLabelInk, 0, label.c_str(),
                           labelSpacing);
}

GFXRECT ZORBFIGUR::ScreenRect(int32_t scrollX, int32_t scrollY) const {
  // Puts the figure's position, lowered by dipOffset, at the foot point: x 224 with scroll 0 gives
  // picture x 109.
  return {static_cast<int16_t>(x - scrollX - kFeetX), static_cast<int16_t>(y + dipOffset - scrollY - kFeetY),
          FIGUR_WIDTH, FIGUR_HEIGHT};
}

int16_t ZORBFIGUR::Draw(GFXOBJ16* target, int32_t scrollX, int32_t scrollY) {
  // Composes anew on every draw, which also steps the blink.
  if (Compose() != 0) return -1;
  const GFXRECT place = ScreenRect(scrollX, scrollY);
  const GFXRECT area{0, 0, target->width, target->height};
  // The redraw request is cleared before the blit, whatever the blit returns.
  ClearRedraw();
  return GFXOBJ16_DrawPart(&picture, 0, 0, FIGUR_WIDTH, FIGUR_HEIGHT, place.x, place.y, &area, target,
                           GFXOBJ16_TRANSPARENT);
}
