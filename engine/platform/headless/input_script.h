// The headless input script: plain text, one command a line, '#' starts a comment.
//   wait MS                 pause MS milliseconds before the next command
//   frames N                pause until N pictures have been presented in total (setting up the
//                           display presents the first, a black one)
//   key VK                  key down and key up (VK: a number, a letter or digit, or a name such
//   keydown VK / keyup VK   as escape, return, back, tab, space, left, up, right, down, delete, f1..f12)
//   char TEXT               the rest of the line (UTF-8, '#' included) as Windows-1252 characters
//   move X Y                mouse movement to program pixel (X, Y)
//   click X Y [left|right]  button down and up at (X, Y); left by default
//   wheel X Y N             the mouse wheel turned N notches at (X, Y) (-100..100, positive away
//                           from the user)
//   shot [FILE]             PNG screenshot of the picture presented last (no FILE: the ENGINE_SHOT pattern)
//   close                   asks the window to close
// The text of char and the FILE of shot hold at most 255 characters; longer ones are refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/video/malloc_allocator.h"

enum SCRIPT_Kind : int32_t {
  SCRIPT_WAIT,
  SCRIPT_FRAMES,
  SCRIPT_KEY,
  SCRIPT_KEYDOWN,
  SCRIPT_KEYUP,
  SCRIPT_CHAR,
  SCRIPT_MOVE,
  SCRIPT_CLICK,
  SCRIPT_WHEEL,
  SCRIPT_SHOT,
  SCRIPT_CLOSE,
};

// One command; `text` holds the Windows-1252 characters of char and the file name of shot.
struct SCRIPT_Step {
  SCRIPT_Kind kind;
  int32_t a;  // milliseconds, frame count, key code or x
  int32_t b;  // y
  int32_t right;  // click: 1 for the right button; wheel: the notches
  char text[256];
  int32_t line;
};

// The commands of a script, kept outside the engine's memory manager.
using SCRIPT_Steps = std::vector<SCRIPT_Step, PLAT_MallocAllocator<SCRIPT_Step>>;

// Parses a whole script text; 0, or -1 with "line N: reason" in `error`.
int SCRIPT_Parse(const char* text, SCRIPT_Steps* steps, char* error, size_t errorSize);
// Reads and parses a script file; 0, or -1 with the file name and reason in `error`.
int SCRIPT_Load(const char* path, SCRIPT_Steps* steps, char* error, size_t errorSize);
// The virtual-key code of a key word (number, letter, digit or name); -1 when unknown.
int32_t SCRIPT_KeyCode(const char* word);
