// The chat client's sound effects: their numbers and the effect table the sound control plays them
// from (sample numbers of "snd\fx.bcf").
#pragma once
#include <cstdint>

#include "engine/frame/src/korsnd.h"

// Effect numbers the client plays.
enum ZORBELIX_EFFECT : int16_t {
  ZORBELIX_FX_CLICK = 0,       // a click on the map or a menu entry
  ZORBELIX_FX_ENTER = 2,       // a figure or an item enters the layer
  ZORBELIX_FX_CHATMENU = 3,    // the chat menu opens
  ZORBELIX_FX_FIGUREMENU = 5,  // the figure menu opens or closes
  ZORBELIX_FX_STARTLOOP = 7,   // the start pages' loop
  ZORBELIX_FX_ONAIR = 8,       // the broadcast figure goes on air
  ZORBELIX_FX_MENTION = 9,     // someone else's line names the own figure
};

// The effect table of the chat client (10 entries).
extern const KORSND_FXTABLE ZORBELIX_Effects;
