// What the chat client's pages draw with: the start menu graphics library "gfx\zorbmenu.bcf"
// (buttons, arrows, sex figures, item box highlight), font 0 of the chat client, the page colours
// and the frame-number counter of the pages.
#pragma once
#include <cstdint>

class FCFLIB_OSGFXOBJ;
class GLOBAL_CONTROL_BASE;
class KORFONT_BASE;

// File-table entries of the chat client the pages read.
enum PAGE_FILE : int16_t {
  PAGE_FILE_FONT = 3,             // "font\font_12z.bcf"
  PAGE_FILE_FONT_DESCRIPTION = 4, // "font\font_12z.txt"
};

// Files the pages read by name.
inline constexpr const char* kPageMenuLibrary = "gfx\\zorbmenu.bcf";
inline constexpr const char* kPageHobbyList = "hobbies.ini";
inline constexpr const char* kPageIniFile = "zorbel.ini";
inline constexpr const char* kPageConnectSet = "connect.set";

// Colours of the page texts and input lines (pixel values of the display's mode).
struct PAGE_COLOURS {
  uint16_t text;        // text on the light panels and in the input lines
  uint16_t field;       // background of an inactive input line
  uint16_t activeField; // background of the active input line
  uint16_t focus;       // frame around the active input line and the chosen list row
  uint16_t frame;       // frame around an inactive input line
  uint16_t listRow;     // background of the list box's chosen row
};

// The page colours in the display's current pixel mode.
PAGE_COLOURS PAGE_Colours();

struct PAGE_KIT {
  GLOBAL_CONTROL_BASE* control = nullptr;
  FCFLIB_OSGFXOBJ* menu = nullptr;  // owned
  KORFONT_BASE* font = nullptr;     // owned
};

// Loads the menu library (16-bit entries, flags 9) and font 0 of the file table into `kit`. -1
// when the library cannot be loaded (nothing logged: the callers log their own text) or the font
// cannot (logged by the font); the kit then holds nothing.
int16_t PAGE_LoadKit(GLOBAL_CONTROL_BASE* control, PAGE_KIT* kit);
// Frees what the kit holds.
void PAGE_ReleaseKit(PAGE_KIT* kit);

// The frame number of the next start, login, look or person info page: 90, 91, ... 99, 90, ...
int16_t PAGE_NextFrameNumber();
// The hobby page's frame number, always the same.
inline constexpr int16_t kHobbyPageFrame = 96;
