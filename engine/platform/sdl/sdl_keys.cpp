// Host key symbols to virtual-key codes.
#include "engine/platform/sdl/sdl_keys.h"

#include "engine/platform/plat_messages.h"

namespace {

// One host key symbol and the virtual-key code it stands for.
struct KeyPair {
  SDL_Keycode key;
  uint32_t code;
};

// Keys outside the letter, digit and F1 to F12 ranges, searched one by one. Several host keys
// share a code: both Shift keys give VK_SHIFT, both Ctrl keys VK_CONTROL, both Alt keys VK_MENU
// and keypad Enter VK_RETURN, so later code cannot tell left from right or keypad Enter from the
// main key.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},           {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},    {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},      {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},          {SDLK_PAUSE, VK_PAUSE},       {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},      {SDLK_SPACE, VK_SPACE},       {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},      {SDLK_END, VK_END},           {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},          {SDLK_UP, VK_UP},             {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},          {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},      {SDLK_KP_0, VK_NUMPAD0},      {SDLK_KP_1, VK_NUMPAD1},
    {SDLK_KP_2, VK_NUMPAD2},       {SDLK_KP_3, VK_NUMPAD3},      {SDLK_KP_4, VK_NUMPAD4},
    {SDLK_KP_5, VK_NUMPAD5},       {SDLK_KP_6, VK_NUMPAD6},      {SDLK_KP_7, VK_NUMPAD7},
    {SDLK_KP_8, VK_NUMPAD8},       {SDLK_KP_9, VK_NUMPAD9},      {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},        {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},   {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
};

}  // namespace

// Letters, digits and F1 to F12 are consecutive runs in SDL, so they map by offset: SDLK_c gives
// 'A' + 2 = 'C', an upper-case code whatever the Shift state. Other keys fall through to the
// table, and keys found nowhere give 0, which the SDL backend drops.
int32_t SDLKEYS_VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<int32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int32_t>(VK_F1 + (key - SDLK_F1));
  for (const KeyPair& pair : kKeys) {
    if (pair.key == key) return static_cast<int32_t>(pair.code);
  }
  return 0;
}
