// The program window, its message queue and the choice of video backend, behind plat_window.h.
#include "engine/platform/plat_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/platform/plat_charset.h"
#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_thread.h"
#include "engine/platform/video/backend.h"
#include "engine/platform/video/malloc_allocator.h"

// The procedure receives every message dispatched or sent to the window. The width and height are
// the picture size given at creation, which the display uses for its surfaces.
struct PLAT_Window {
  PLAT_WndProc procedure;
  int32_t width;
  int32_t height;
};

namespace {

// Once this many messages wait, PLAT_PostMessage fails with -1. kGetWaitMs limits each wait inside
// PLAT_GetMessage.
constexpr size_t kQueueLimit = 10000;
constexpr uint32_t kGetWaitMs = 10;

std::mutex g_queueLock;
// Shared by every thread that posts and the thread that reads, always under g_queueLock. It uses
// the malloc allocator, so queued messages stay outside the engine's memory manager.
std::deque<PLAT_Msg, PLAT_MallocAllocator<PLAT_Msg>> g_queue;
// The only program window. Functions given any other pointer do nothing.
PLAT_Window* g_window = nullptr;
const VIDEO_Backend* g_backend = nullptr;

// Backends in the order tried when ENGINE_VIDEO does not name one.
const VIDEO_Backend* const kBackends[] = {
#ifdef ENGINE_HAVE_SDL2
    &VIDEO_SdlBackend,
#endif
    &VIDEO_HeadlessBackend,
};

const VIDEO_Backend* FindBackend(const char* name) {
  for (const VIDEO_Backend* backend : kBackends) {
    if (std::strcmp(backend->name, name) == 0) return backend;
  }
  return nullptr;
}

// Without PLAT_PM_REMOVE the message stays at the front, so the next call gives the same one
// again.
bool TakeQueued(PLAT_Msg* out, uint32_t flags) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  if (g_queue.empty()) return false;
  *out = g_queue.front();
  if (flags & PLAT_PM_REMOVE) g_queue.pop_front();
  return true;
}

}  // namespace

// Calling again returns the running backend. A backend named by ENGINE_VIDEO starts with required
// = 1, so its failure is printed, and then no other backend is tried. An unknown name falls back
// to headless. Otherwise backends are tried quietly in order, and the first that starts is kept.
const char* PLAT_VideoStart() {
  if (g_backend) return g_backend->name;
  const char* wanted = std::getenv("ENGINE_VIDEO");
  if (wanted && *wanted) {
    const VIDEO_Backend* backend = FindBackend(wanted);
    if (!backend) {
      std::fprintf(stderr, "ENGINE_VIDEO: unknown video backend \"%s\"; using headless\n", wanted);
      backend = &VIDEO_HeadlessBackend;
    }
    if (backend->start(1) != 0) return nullptr;
    g_backend = backend;
    return g_backend->name;
  }
  for (const VIDEO_Backend* backend : kBackends) {
    if (backend->start(0) == 0) {
      g_backend = backend;
      return g_backend->name;
    }
  }
  return nullptr;
}

// Clears the queue as well, so messages from this run are not returned after a later start.
void PLAT_VideoStop() {
  if (!g_backend) return;
  g_backend->stop();
  g_backend = nullptr;
  std::lock_guard<std::mutex> lock(g_queueLock);
  g_queue.clear();
}

const char* PLAT_VideoBackendName() { return g_backend ? g_backend->name : nullptr; }

// The backend starts, then the host window opens, then the struct is allocated; if allocation
// fails the host window is closed again. g_window is set before WM_CREATE, so the procedure can
// already use PLAT_WindowGet and PLAT_SendMessage.
PLAT_Window* PLAT_WindowCreate(const char* title, PLAT_WndProc procedure, int32_t width, int32_t height) {
  if (g_window || !procedure || width < 1 || height < 1) return nullptr;
  if (!PLAT_VideoStart()) return nullptr;
  char utf8[512];
  PLAT_Cp1252ToUtf8(title ? title : "", utf8, sizeof utf8);
  if (g_backend->openWindow(utf8, width, height) != 0) return nullptr;
  auto* window = static_cast<PLAT_Window*>(std::calloc(1, sizeof(PLAT_Window)));
  if (!window) {
    g_backend->closeWindow();
    return nullptr;
  }
  window->procedure = procedure;
  window->width = width;
  window->height = height;
  g_window = window;
  procedure(window, WM_CREATE, 0, 0);
  return window;
}

// Queues activation and a paint, so the program draws its first picture on the next pass of its
// message loop.
void PLAT_WindowShow(PLAT_Window* window) {
  if (!window || window != g_window) return;
  g_backend->showWindow();
  PLAT_PostMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
  PLAT_PostMessage(window, WM_PAINT, 0, 0);
}

// WM_DESTROY is sent while the window is still valid. Then queued messages for it are dropped;
// those for other windows, such as the null-window quit, stay.
void PLAT_WindowDestroy(PLAT_Window* window) {
  if (!window || window != g_window) return;
  window->procedure(window, WM_DESTROY, 0, 0);
  g_backend->closeWindow();
  {
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (auto it = g_queue.begin(); it != g_queue.end();) {
      it = it->window == window ? g_queue.erase(it) : it + 1;
    }
  }
  g_window = nullptr;
  std::free(window);
}

PLAT_Window* PLAT_WindowGet() { return g_window; }

void PLAT_WindowPictureSize(const PLAT_Window* window, int32_t* width, int32_t* height) {
  if (width) *width = window ? window->width : 0;
  if (height) *height = window ? window->height : 0;
}

// May be called from any thread and stamps each message with PLAT_TickCount. The window is not
// checked here; dispatch skips messages whose window is not the current one.
int PLAT_PostMessage(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  std::lock_guard<std::mutex> lock(g_queueLock);
  if (g_queue.size() >= kQueueLimit) return -1;
  g_queue.push_back(PLAT_Msg{window, message, wparam, lparam, PLAT_TickCount()});
  return 0;
}

// The code passes through uint32_t, so -1 arrives as 0xFFFFFFFF in wparam. With a null window it
// is never dispatched, and PLAT_GetMessage returns 0 for it.
void PLAT_PostQuitMessage(int32_t code) {
  PLAT_PostMessage(nullptr, WM_QUIT, static_cast<uintptr_t>(static_cast<uint32_t>(code)), 0);
}

// Pumps once without waiting, so host events are queued before the queue is checked. It waits in
// the backend only if the queue is still empty and waitMs > 0. Without a backend only the queue is
// read.
int PLAT_PeekMessage(PLAT_Msg* out, uint32_t flags, uint32_t waitMs) {
  if (!out) return 0;
  if (!g_backend) return TakeQueued(out, flags) ? 1 : 0;
  g_backend->pump(0);
  if (TakeQueued(out, flags)) return 1;
  if (waitMs == 0) return 0;
  g_backend->pump(waitMs);
  return TakeQueued(out, flags) ? 1 : 0;
}

// Loops until a message comes, sleeping between tries when there is no backend to wait in. The
// message is removed, WM_QUIT included, and WM_QUIT gives 0.
int PLAT_GetMessage(PLAT_Msg* out) {
  if (!out) return 0;
  while (!PLAT_PeekMessage(out, PLAT_PM_REMOVE, kGetWaitMs)) {
    if (!g_backend) PLAT_Sleep(kGetWaitMs);
  }
  return out->message == WM_QUIT ? 0 : 1;
}

// Only these four keys become WM_CHAR here; printable characters are not made from key messages.
// Returns 1 only when the WM_CHAR was queued.
int PLAT_TranslateMessage(const PLAT_Msg* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return 0;
  switch (msg->wparam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      return PLAT_PostMessage(msg->window, WM_CHAR, msg->wparam, msg->lparam) == 0 ? 1 : 0;
    default:
      return 0;
  }
}

// Messages with a null or stale window, such as WM_QUIT, give 0 without reaching a procedure.
intptr_t PLAT_DispatchMessage(const PLAT_Msg* msg) {
  if (!msg || !msg->window || msg->window != g_window) return 0;
  return msg->window->procedure(msg->window, msg->message, msg->wparam, msg->lparam);
}

intptr_t PLAT_SendMessage(PLAT_Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (!window || window != g_window) return 0;
  return window->procedure(window, message, wparam, lparam);
}

// Only WM_CLOSE does anything: it destroys the window. Every message gives 0.
intptr_t PLAT_DefWindowProc(PLAT_Window* window, uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) PLAT_WindowDestroy(window);
  return 0;
}

const VIDEO_Backend* VIDEO_ActiveBackend() { return g_backend; }
