// What a click on the screen menus hit, as the chat client's click handling reads it.
#pragma once
#include <cstdint>

// The four panels of the screen menus.
enum SCRMENU_ID : int16_t {
  SCRMENU_NONE = -1,
  SCRMENU_ID_FACE = 0,
  SCRMENU_ID_CHAT = 1,
  SCRMENU_ID_FIGUR = 2,
  SCRMENU_ID_ONAIR = 3,
};

// Chat menu entries.
enum SCRMENU_CHAT_ENTRY : int16_t {
  SCRMENU_CHAT_FOLD = 1,    // fold or unfold (as F1)
  SCRMENU_CHAT_HEIGHT = 2,  // switch the height (as F2)
};

// Figure menu actions.
enum SCRMENU_FIGUR_ACTION : int16_t {
  SCRMENU_FIGUR_STAT = 0,     // entry = stat row 0..4, value = point 0..9
  SCRMENU_FIGUR_HOBBIES = 1,  // the hobby window
  SCRMENU_FIGUR_QUIT = 2,     // the quit window
  SCRMENU_FIGUR_GIVE = 3,     // give the held item to the shown figure (value = its ID)
  SCRMENU_FIGUR_PRIVATE = 4,  // private chat with the shown figure (value = its ID)
  SCRMENU_FIGUR_USE = 5,      // use the held item (on the shown figure; value = its ID)
  SCRMENU_FIGUR_DISCARD = 6,  // throw the held item away (value = the own ID)
  SCRMENU_FIGUR_LOOK = 7,     // the look window (value = the own ID)
};

// hit 1 when an entry was hit; entry: face entry 1..16, chat entry, or the stat row; value: the stat
// point or the shown figure's ID; action: the figure menu action (-1 for other panels); menu: which
// panel took the click (SCRMENU_NONE when none did: the click belongs to the map).
struct SCRMENU_RESULT {
  int16_t hit;
  int16_t entry;
  int16_t value;
  int16_t action;
  int16_t menu;
};

// Nothing hit and no panel took the click.
constexpr SCRMENU_RESULT SCRMENU_MISSED{0, 0, 0, -1, SCRMENU_NONE};

// A panel took the click without an entry.
inline SCRMENU_RESULT SCRMENU_Taken(SCRMENU_ID menu) { return {0, 0, 0, -1, menu}; }

// An entry of a panel was hit.
inline SCRMENU_RESULT SCRMENU_Entry(SCRMENU_ID menu, int16_t entry, int16_t value = 0, int16_t action = -1) {
  return {1, entry, value, action, menu};
}
