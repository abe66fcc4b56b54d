// The program window and its message queue: messages (numbers from plat_messages.h) are posted
// from any thread, taken on the window's thread with peek or get, and dispatched to the window
// procedure. The window is shown by the video backend chosen at run time (ENGINE_VIDEO: "sdl" or
// "headless"); the backend turns host input into the same messages.
#pragma once
#include <cstdint>

struct PLAT_Window;

// Window procedure: receives every dispatched message; its result goes back to the sender.
typedef intptr_t (*PLAT_WndProc)(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// One queued message.
struct PLAT_Msg {
  PLAT_Window* window;  // null for a thread message such as WM_QUIT
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
  uint32_t time;        // tick count when posted
};

// Peek options.
enum PLAT_PeekFlags : uint32_t {
  PLAT_PM_NOREMOVE = 0,
  PLAT_PM_REMOVE = 1,
};

// Starts the video backend named by ENGINE_VIDEO (default: "sdl" when built in and a display can be
// opened, else "headless"); an unknown name falls back to "headless" with a note on stderr. Called
// once by the first thread before any window exists; later calls return the active backend.
// Returns the backend's name, or null when no backend can start.
const char* PLAT_VideoStart();
// Stops the backend (after the last window is gone); the queue is emptied.
void PLAT_VideoStop();
// Name of the active backend, or null before PLAT_VideoStart.
const char* PLAT_VideoBackendName();

// Creates the program window with its procedure, title (Windows-1252) and program picture size
// (the size the display draws; the backend scales it to the host window). Sends WM_CREATE.
// Null when a window already exists or the backend fails.
PLAT_Window* PLAT_WindowCreate(const char* title, PLAT_WndProc procedure, int32_t width, int32_t height);
// Shows the window and posts WM_ACTIVATE (WA_ACTIVE) and WM_PAINT, as a newly shown window gets.
void PLAT_WindowShow(PLAT_Window* window);
// Sends WM_DESTROY to the procedure and removes the window; its queued messages are dropped.
void PLAT_WindowDestroy(PLAT_Window* window);
// The program window, or null.
PLAT_Window* PLAT_WindowGet();
// The program picture size given at creation.
void PLAT_WindowPictureSize(const PLAT_Window* window, int32_t* width, int32_t* height);

// Appends a message to the queue; safe from any thread. 0, or -1 when the queue is full.
int PLAT_PostMessage(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Posts WM_QUIT with the exit code as wparam.
void PLAT_PostQuitMessage(int32_t code);
// Looks for a message after letting the backend turn pending host events into messages; when the
// queue is empty it waits at most `waitMs` for host events (0 = not at all). Returns 1 and fills
// `out` when there was one (removed with PLAT_PM_REMOVE), else 0.
int PLAT_PeekMessage(PLAT_Msg* out, uint32_t flags, uint32_t waitMs);
// Waits for the next message and removes it; 0 when it is WM_QUIT, else 1.
int PLAT_GetMessage(PLAT_Msg* out);
// Posts the character message that a key press of Backspace, Tab, Enter or Escape produces
// (typed characters arrive from the backend as WM_CHAR already). 1 when one was posted, else 0.
int PLAT_TranslateMessage(const PLAT_Msg* msg);
// Calls the window procedure of the message's window; 0 when it has none.
intptr_t PLAT_DispatchMessage(const PLAT_Msg* msg);
// Calls the window procedure directly (on the calling thread) and returns its result.
intptr_t PLAT_SendMessage(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Default handling: WM_CLOSE destroys the window; everything else is answered with 0.
intptr_t PLAT_DefWindowProc(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Packs a mouse position the way mouse messages carry it in lparam (x low word, y high word).
inline intptr_t PLAT_MakeMousePos(int32_t x, int32_t y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu));
}
