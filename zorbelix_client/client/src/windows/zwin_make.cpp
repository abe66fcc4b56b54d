// Making and checking the chat client's requester windows.
#include "zorbelix_client/client/src/windows/zwin_make.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/frame/src/korrequester.h"

// Keeps the window only when InitFromFile returns 0 and its window library loaded; otherwise it
// logs `failure`, deletes the window and returns null.
WINDOW_REQUESTER_BASE* ZWIN_Make(GFXOBJ16* target, const char* config, const char* failure) {
  auto* window = BL_NEW WINDOW_REQUESTER_BASE(target);
  if (window && window->InitFromFile(config) == 0 && window->Library()) return window;
  LOG_Write(nullptr, LOG_ERROR, failure);
  delete window;
  return nullptr;
}

// Takes ownership: on failure the window is deleted here, so callers must not touch it afterwards.
WINDOW_REQUESTER_BASE* ZWIN_Finish(WINDOW_REQUESTER_BASE* window, bool filled, const char* failure) {
  if (filled) return window;
  LOG_Write(nullptr, LOG_ERROR, failure);
  delete window;
  return nullptr;
}
