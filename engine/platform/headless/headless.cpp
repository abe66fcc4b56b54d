// The headless video backend: no display; pictures stay in memory and are written as PNG files on
// the script's "shot" command or at every present with ENGINE_SHOT; input comes from the script in
// ENGINE_INPUT; message boxes are answered from ENGINE_MSGBOX.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/headless/input_script.h"
#include "engine/platform/headless/shot_name.h"
#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_msgbox.h"
#include "engine/platform/plat_png.h"
#include "engine/platform/plat_thread.h"
#include "engine/platform/plat_window.h"
#include "engine/platform/video/backend.h"

namespace {

// Script state; used on the window's thread only.
SCRIPT_Steps g_steps;
size_t g_nextStep = 0;
bool g_scriptRunning = false;
uint32_t g_stepDue = 0;  // tick at which the next step may run
uint32_t g_buttons = 0;  // MK_ bits of the buttons held
uint32_t g_boxesAnswered = 0;
std::mutex g_shotLock;  // shots are written from the window's thread and the presenting thread

// Writes the picture presented last to `path`; 0 or -1 (reported on stderr).
int WriteShot(const char* path) {
  std::lock_guard<std::mutex> lock(g_shotLock);
  int32_t width = 0, height = 0;
  PLAT_PixelFormat format{};
  uint32_t count = 0;
  VIDEO_Pixels pixels;
  if (VIDEO_ReadFrame(&pixels, &width, &height, &format, &count) != 0) {
    std::fprintf(stderr, "headless: shot %s: no picture has been presented yet\n", path);
    return -1;
  }
  PLAT_PngImage image{};
  if (PLAT_PngAlloc(&image, width, height, PLAT_PNG_RGB) != 0) return -1;
  VIDEO_FrameToRgb(pixels.data(), static_cast<size_t>(width) * height, format, image.pixels);
  char error[256] = "";
  int result = PLAT_PngWrite(path, &image, error, sizeof error);
  if (result != 0) std::fprintf(stderr, "headless: shot %s: %s\n", path, error);
  PLAT_PngFree(&image);
  return result;
}

// Writes a shot named by the ENGINE_SHOT pattern with `number`; -1 without a pattern.
int WritePatternShot(uint32_t number) {
  const char* pattern = std::getenv("ENGINE_SHOT");
  if (!pattern || !*pattern) return -1;
  char name[1024];
  if (SHOT_FormatName(pattern, number, name, sizeof name) != 0) {
    std::fprintf(stderr, "headless: ENGINE_SHOT name too long\n");
    return -1;
  }
  return WriteShot(name);
}

void PostMouse(uint32_t message, uint32_t buttons, int32_t x, int32_t y) {
  PLAT_PostMessage(PLAT_WindowGet(), message, buttons, PLAT_MakeMousePos(x, y));
}

// Runs one step; returns false when the step must wait (it then stays the next step).
bool RunStep(const SCRIPT_Step& step, uint32_t now) {
  PLAT_Window* window = PLAT_WindowGet();
  switch (step.kind) {
    case SCRIPT_WAIT:
      if (g_stepDue == 0) {
        g_stepDue = now + static_cast<uint32_t>(step.a) + 1;  // + 1: 0 means "no wait started"
        return false;
      }
      if (static_cast<int32_t>(now - (g_stepDue - 1)) < 0) return false;
      g_stepDue = 0;
      return true;
    case SCRIPT_FRAMES:
      return VIDEO_PresentCount() >= static_cast<uint32_t>(step.a);
    case SCRIPT_KEY:
      PLAT_PostMessage(window, WM_KEYDOWN, static_cast<uintptr_t>(step.a), 1);
      PLAT_PostMessage(window, WM_KEYUP, static_cast<uintptr_t>(step.a), static_cast<intptr_t>(0xC0000001u));
      return true;
    case SCRIPT_KEYDOWN:
      PLAT_PostMessage(window, WM_KEYDOWN, static_cast<uintptr_t>(step.a), 1);
      return true;
    case SCRIPT_KEYUP:
      PLAT_PostMessage(window, WM_KEYUP, static_cast<uintptr_t>(step.a), static_cast<intptr_t>(0xC0000001u));
      return true;
    case SCRIPT_CHAR:
      for (const char* p = step.text; *p; ++p) {
        PLAT_PostMessage(window, WM_CHAR, static_cast<uint8_t>(*p), 1);
      }
      return true;
    case SCRIPT_MOVE:
      PostMouse(WM_MOUSEMOVE, g_buttons, step.a, step.b);
      return true;
    case SCRIPT_CLICK: {
      uint32_t bit = step.right ? MK_RBUTTON : MK_LBUTTON;
      PostMouse(step.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, g_buttons | bit, step.a, step.b);
      PostMouse(step.right ? WM_RBUTTONUP : WM_LBUTTONUP, g_buttons, step.a, step.b);
      return true;
    }
    case SCRIPT_WHEEL: {
      const auto turn = static_cast<uint16_t>(static_cast<int16_t>(step.right * WHEEL_DELTA));
      PostMouse(WM_MOUSEWHEEL, static_cast<uint32_t>(turn) << 16 | g_buttons, step.a, step.b);
      return true;
    }
    case SCRIPT_SHOT:
      if (step.text[0]) {
        WriteShot(step.text);
      } else if (WritePatternShot(VIDEO_PresentCount()) != 0) {
        std::fprintf(stderr, "headless: line %d: shot without a file name needs ENGINE_SHOT\n", step.line);
      }
      return true;
    case SCRIPT_CLOSE:
      PLAT_PostMessage(window, WM_CLOSE, 0, 0);
      return true;
  }
  return true;
}

int Start(int) {
  g_steps.clear();
  g_nextStep = 0;
  g_scriptRunning = false;
  g_stepDue = 0;
  g_buttons = 0;
  g_boxesAnswered = 0;
  const char* path = std::getenv("ENGINE_INPUT");
  if (!path || !*path) return 0;
  char error[512];
  if (SCRIPT_Load(path, &g_steps, error, sizeof error) != 0) {
    std::fprintf(stderr, "ENGINE_INPUT: %s\n", error);
    return -1;
  }
  return 0;
}

void Stop() {
  g_steps.clear();
  g_scriptRunning = false;
}

int OpenWindow(const char*, int32_t, int32_t) { return 0; }

void ShowWindow() { g_scriptRunning = true; }

void CloseWindow() { g_scriptRunning = false; }

void Pump(uint32_t waitMs) {
  if (g_scriptRunning) {
    uint32_t now = PLAT_TickCount();
    while (g_nextStep < g_steps.size() && RunStep(g_steps[g_nextStep], now)) ++g_nextStep;
  }
  if (waitMs > 0) PLAT_Sleep(waitMs);
}

void Presented() {
  const char* pattern = std::getenv("ENGINE_SHOT");
  if (pattern && *pattern) WritePatternShot(VIDEO_PresentCount());
}

// The answer word for box number `index` from ENGINE_MSGBOX ("a,b,c": in order, the last repeating).
std::string AnswerWord(uint32_t index) {
  const char* list = std::getenv("ENGINE_MSGBOX");
  std::string words = list ? list : "";
  std::string word;
  size_t start = 0;
  for (uint32_t i = 0; start <= words.size(); ++i) {
    size_t comma = words.find(',', start);
    word = words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (i == index || comma == std::string::npos) break;
    start = comma + 1;
  }
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.erase(0, 1);
  return word;
}

int32_t MessageBox(const char* text, const char* caption, uint32_t type) {
  std::string word = AnswerWord(g_boxesAnswered++);
  int32_t answer = PLAT_MessageBoxParseAnswer(word.c_str(), type);
  if (answer == 0) {
    if (!word.empty()) std::fprintf(stderr, "ENGINE_MSGBOX: \"%s\" is not an answer of this box\n", word.c_str());
    answer = PLAT_MessageBoxEscapeAnswer(type);
  }
  static const char* const kNames[] = {"?", "ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  std::fprintf(stderr, "message box \"%s\": %s -> %s\n", caption, text, kNames[answer >= 1 && answer <= 7 ? answer : 0]);
  return answer;
}

}  // namespace

extern const VIDEO_Backend VIDEO_HeadlessBackend = {
    "headless", Start, Stop, OpenWindow, ShowWindow, CloseWindow, Pump, Presented, MessageBox,
};
