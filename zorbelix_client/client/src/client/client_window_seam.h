// The one place where a visit makes, clicks, draws and deletes its requester windows (quit, message,
// poll, poll result, give request, music) from the chat client's window library.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/client/client_windows.h"

class WINDOW_REQUESTER_BASE;
class KORFONT_BASE;
struct GFXOBJ16;

// Makes window `number` on `target`, filled from `data` (`giverName`: the giver of an offered item,
// null when unknown), with `font`; null (logged by the window library) when it cannot be made.
WINDOW_REQUESTER_BASE* CLIENT_MakeWindow(int16_t number, GFXOBJ16* target, KORFONT_BASE* font,
                                         const CLIENT_WINDOW_DATA& data, const char* giverName);
// Deletes the window (null does nothing).
void CLIENT_DeleteWindow(WINDOW_REQUESTER_BASE* window);
// The button at (x, y) of the window, or -1.
int16_t CLIENT_ClickWindow(WINDOW_REQUESTER_BASE* window, int16_t x, int16_t y);
// Highlights the button under (x, y).
void CLIENT_HoverWindow(WINDOW_REQUESTER_BASE* window, int16_t x, int16_t y);
// Draws the window on top of the screen (null does nothing).
void CLIENT_DrawWindow(WINDOW_REQUESTER_BASE* window);
// True when the window asks to be drawn again.
bool CLIENT_WindowNeedsRedraw(const WINDOW_REQUESTER_BASE* window);
