// Window message numbers, mouse-key state bits and virtual-key codes shared by the window backends
// and the engine's input code. The values are the classic ones, so that message tables and key
// checks read the same on every host.
#pragma once
#include <cstdint>

// Window messages.
inline constexpr uint32_t WM_NULL = 0;
inline constexpr uint32_t WM_CREATE = 1;
inline constexpr uint32_t WM_DESTROY = 2;
inline constexpr uint32_t WM_ACTIVATE = 6;
inline constexpr uint32_t WM_SETFOCUS = 7;
inline constexpr uint32_t WM_KILLFOCUS = 8;
inline constexpr uint32_t WM_PAINT = 15;
inline constexpr uint32_t WM_CLOSE = 16;
inline constexpr uint32_t WM_QUIT = 18;
inline constexpr uint32_t WM_ACTIVATEAPP = 28;
inline constexpr uint32_t WM_KEYDOWN = 256;
inline constexpr uint32_t WM_KEYUP = 257;
inline constexpr uint32_t WM_CHAR = 258;
inline constexpr uint32_t WM_SYSKEYDOWN = 260;
inline constexpr uint32_t WM_SYSKEYUP = 261;
inline constexpr uint32_t WM_TIMER = 275;
inline constexpr uint32_t WM_MOUSEMOVE = 512;
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr uint32_t WM_LBUTTONUP = 514;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 515;
inline constexpr uint32_t WM_RBUTTONDOWN = 516;
inline constexpr uint32_t WM_RBUTTONUP = 517;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 518;
inline constexpr uint32_t WM_MBUTTONDOWN = 519;
inline constexpr uint32_t WM_MBUTTONUP = 520;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 521;
// wparam: the wheel turn in the high word (signed, WHEEL_DELTA per notch, positive away from the user)
// and the mouse-key state in the low word; lparam: the mouse position like the button messages.
inline constexpr uint32_t WM_MOUSEWHEEL = 522;
inline constexpr uint32_t WM_USER = 1024;

// The wheel turn of one notch in WM_MOUSEWHEEL.
inline constexpr int32_t WHEEL_DELTA = 120;

// Low word of WM_ACTIVATE's wparam.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
inline constexpr uint32_t WA_CLICKACTIVE = 2;

// Mouse-key state bits in the wparam of mouse messages.
inline constexpr uint32_t MK_LBUTTON = 0x01;
inline constexpr uint32_t MK_RBUTTON = 0x02;
inline constexpr uint32_t MK_SHIFT = 0x04;
inline constexpr uint32_t MK_CONTROL = 0x08;
inline constexpr uint32_t MK_MBUTTON = 0x10;

// Virtual-key codes. Digits and letters use their upper-case ASCII codes ('0'..'9', 'A'..'Z').
inline constexpr uint32_t VK_LBUTTON = 1;
inline constexpr uint32_t VK_RBUTTON = 2;
inline constexpr uint32_t VK_MBUTTON = 4;
inline constexpr uint32_t VK_BACK = 8;
inline constexpr uint32_t VK_TAB = 9;
inline constexpr uint32_t VK_CLEAR = 12;
inline constexpr uint32_t VK_RETURN = 13;
inline constexpr uint32_t VK_SHIFT = 16;
inline constexpr uint32_t VK_CONTROL = 17;
inline constexpr uint32_t VK_MENU = 18;
inline constexpr uint32_t VK_PAUSE = 19;
inline constexpr uint32_t VK_CAPITAL = 20;
inline constexpr uint32_t VK_ESCAPE = 27;
inline constexpr uint32_t VK_SPACE = 32;
inline constexpr uint32_t VK_PRIOR = 33;
inline constexpr uint32_t VK_NEXT = 34;
inline constexpr uint32_t VK_END = 35;
inline constexpr uint32_t VK_HOME = 36;
inline constexpr uint32_t VK_LEFT = 37;
inline constexpr uint32_t VK_UP = 38;
inline constexpr uint32_t VK_RIGHT = 39;
inline constexpr uint32_t VK_DOWN = 40;
inline constexpr uint32_t VK_SNAPSHOT = 44;
inline constexpr uint32_t VK_INSERT = 45;
inline constexpr uint32_t VK_DELETE = 46;
inline constexpr uint32_t VK_NUMPAD0 = 96;
inline constexpr uint32_t VK_NUMPAD1 = 97;
inline constexpr uint32_t VK_NUMPAD2 = 98;
inline constexpr uint32_t VK_NUMPAD3 = 99;
inline constexpr uint32_t VK_NUMPAD4 = 100;
inline constexpr uint32_t VK_NUMPAD5 = 101;
inline constexpr uint32_t VK_NUMPAD6 = 102;
inline constexpr uint32_t VK_NUMPAD7 = 103;
inline constexpr uint32_t VK_NUMPAD8 = 104;
inline constexpr uint32_t VK_NUMPAD9 = 105;
inline constexpr uint32_t VK_MULTIPLY = 106;
inline constexpr uint32_t VK_ADD = 107;
inline constexpr uint32_t VK_SEPARATOR = 108;
inline constexpr uint32_t VK_SUBTRACT = 109;
inline constexpr uint32_t VK_DECIMAL = 110;
inline constexpr uint32_t VK_DIVIDE = 111;
inline constexpr uint32_t VK_F1 = 112;
inline constexpr uint32_t VK_F2 = 113;
inline constexpr uint32_t VK_F3 = 114;
inline constexpr uint32_t VK_F4 = 115;
inline constexpr uint32_t VK_F5 = 116;
inline constexpr uint32_t VK_F6 = 117;
inline constexpr uint32_t VK_F7 = 118;
inline constexpr uint32_t VK_F8 = 119;
inline constexpr uint32_t VK_F9 = 120;
inline constexpr uint32_t VK_F10 = 121;
inline constexpr uint32_t VK_F11 = 122;
inline constexpr uint32_t VK_F12 = 123;
inline constexpr uint32_t VK_NUMLOCK = 144;
inline constexpr uint32_t VK_SCROLL = 145;
