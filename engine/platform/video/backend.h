// The table of operations each video backend supplies, and the services the shared window and
// display code offer to backends. Internal to engine/platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/plat_display.h"
#include "engine/platform/video/malloc_allocator.h"

// Pixels of a presented picture, kept outside the engine's memory manager.
using VIDEO_Pixels = std::vector<uint16_t, PLAT_MallocAllocator<uint16_t>>;

struct VIDEO_Backend {
  const char* name;
  // Starts the backend; 0, or -1 (with a note on stderr when `required`) when it cannot run here.
  int (*start)(int required);
  // Stops the backend; called after the window is gone.
  void (*stop)();
  // Creates the host window for a picture of width x height (title in UTF-8), hidden; 0 or -1.
  int (*openWindow)(const char* title, int32_t width, int32_t height);
  // Shows the host window.
  void (*showWindow)();
  // Removes the host window.
  void (*closeWindow)();
  // On the window's thread: turns pending host events and due script steps into posted messages
  // and shows a newly presented picture; waits at most `waitMs` when nothing is pending.
  void (*pump)(uint32_t waitMs);
  // On the presenting thread, right after a picture was stored (VIDEO_ReadFrame gives it).
  void (*presented)();
  // Shows a message box (texts in UTF-8) and returns the answer (PLAT_MsgBoxAnswer).
  int32_t (*messageBox)(const char* text, const char* caption, uint32_t type);
};

extern const VIDEO_Backend VIDEO_HeadlessBackend;
#ifdef ENGINE_HAVE_SDL2
extern const VIDEO_Backend VIDEO_SdlBackend;
#endif

// The picture presented last: copies its 16-bit pixels (tightly packed rows) into `out` and gives
// its size, pixel format and present count. 0, or -1 when nothing was presented yet.
int VIDEO_ReadFrame(VIDEO_Pixels* out, int32_t* width, int32_t* height, PLAT_PixelFormat* format,
                    uint32_t* count);
// Number of pictures presented so far.
uint32_t VIDEO_PresentCount();
// Converts a picture of 16-bit pixels to 8-bit RGB (3 bytes a pixel).
void VIDEO_FrameToRgb(const uint16_t* pixels, size_t count, PLAT_PixelFormat format, uint8_t* rgb);
// The backend started by PLAT_VideoStart, or null.
const VIDEO_Backend* VIDEO_ActiveBackend();
