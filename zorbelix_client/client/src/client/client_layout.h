// The visit's text box and input line: the text box fills the chat menu's text picture, the input
// line the screen menus' input picture.
#pragma once
#include <cstdint>

// The box keeps fewer lines than its limit: the last 500, for reading back with Page Up.
constexpr int16_t CLIENT_BOX_LINES = 501, CLIENT_BOX_SPACING = 2;
constexpr int16_t CLIENT_INPUT_MAX = 80;
// Lines the mouse wheel scrolls the chat box per notch.
constexpr int16_t CLIENT_WHEEL_LINES = 3;
// The colour of lines that name the own figure (a standard colour, GFX_COLOUR).
constexpr int16_t CLIENT_MENTION_COLOUR = 15;
// The colour of the chat box's marker while the reader has scrolled back (a standard colour).
constexpr int16_t CLIENT_MARKER_COLOUR = 13;
// The input line's text colour: the darkest colour that is not the colour key 0, which the menus
// copy as transparent (black text would let the map show through the letters).
constexpr uint16_t CLIENT_INPUT_TEXT = 0x0001;
