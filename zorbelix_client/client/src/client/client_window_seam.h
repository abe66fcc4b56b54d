// The one place where a visit makes, clicks, draws and deletes its requester windows (quit, message,
// poll, poll result, give request, music) from the window library of the chat client.
#pragma once
#include <cstdint>

#include "zorbelix_client/client/src/client/client_windows.h"

class WINDOW_REQUESTER_BASE;
struct GFXOBJ16;

// Makes window `number` filled from `data` (`giverName`: the giver of an offered item, null when
// unknown) into *window; 0, or -1 when it cannot be made (*window stays null).
int16_t CLIENT_OpenWindow(WINDOW_REQUESTER_BASE** window, int16_t number, const CLIENT_WINDOW_DATA& data,
                          const char* giverName);
// Deletes *window (null does nothing) and clears the pointer.
void CLIENT_CloseWindow(WINDOW_REQUESTER_BASE** window);
// The button at (x, y) of the window, or -1.
int16_t CLIENT_ClickWindow(WINDOW_REQUESTER_BASE* window, int16_t x, int16_t y);
// Draws the window on top of the screen (null does nothing).
void CLIENT_DrawWindow(WINDOW_REQUESTER_BASE* window);
