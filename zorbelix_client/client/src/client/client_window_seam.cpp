// The requester windows of a visit. The chat client's window library is not part of this build yet:
// until it is, no window can be made and every request is logged as a window that could not be made.
#include "zorbelix_client/client/src/client/client_window_seam.h"

int16_t CLIENT_OpenWindow(WINDOW_REQUESTER_BASE** window, int16_t, const CLIENT_WINDOW_DATA&, const char*) {
  *window = nullptr;
  return -1;
}

void CLIENT_CloseWindow(WINDOW_REQUESTER_BASE** window) { *window = nullptr; }

int16_t CLIENT_ClickWindow(WINDOW_REQUESTER_BASE*, int16_t, int16_t) { return -1; }

void CLIENT_DrawWindow(WINDOW_REQUESTER_BASE*) {}
