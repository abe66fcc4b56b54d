// Where the visit's text box and input line sit: a chat panel at the bottom of the 800 x 600 screen
// whose picture holds the text box (newest line at the bottom) and, below it, the input line.
#pragma once
#include <cstdint>

constexpr int16_t CLIENT_PANEL_WIDTH = 600, CLIENT_PANEL_HEIGHT = 250;
constexpr int16_t CLIENT_BOX_X = 20, CLIENT_BOX_Y = 0, CLIENT_BOX_WIDTH = 550, CLIENT_BOX_HEIGHT = 230;
constexpr int16_t CLIENT_BOX_LINES = 30, CLIENT_BOX_SPACING = 2;
// Rows of the text box shown on the screen and the input line's place below them.
constexpr int16_t CLIENT_PANEL_ROWS = 8;
constexpr int16_t CLIENT_INPUT_MAX = 80;
