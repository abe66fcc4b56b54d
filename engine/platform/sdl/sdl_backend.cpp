// The SDL2 video backend: a real window showing the program picture scaled to fit with its aspect
// kept (full-screen desktop by default, a window with ENGINE_FULLSCREEN=0), host input turned into
// window messages, and message boxes as real dialogs.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/plat_charset.h"
#include "engine/platform/plat_messages.h"
#include "engine/platform/plat_msgbox.h"
#include "engine/platform/plat_window.h"
#include "engine/platform/sdl/sdl_keys.h"
#include "engine/platform/video/backend.h"
#include "engine/platform/video/fit.h"

namespace {

// Host window state; used on the window's thread only.
SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
int32_t g_width = 0;
int32_t g_height = 0;
uint32_t g_shownCount = 0;  // present count of the picture on screen
bool g_redraw = false;      // the window needs the picture again (exposed, resized)
VIDEO_Fit g_fit{};          // where the picture was shown last
VIDEO_Pixels g_pixels;

bool FullScreenWanted() {
  const char* value = std::getenv("ENGINE_FULLSCREEN");
  return !(value && std::strcmp(value, "0") == 0);
}

int Start(int required) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (required) std::fprintf(stderr, "sdl: cannot start the video system: %s\n", SDL_GetError());
    return -1;
  }
  return 0;
}

void Stop() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void CloseWindow() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_window) SDL_DestroyWindow(g_window);
  g_texture = nullptr;
  g_renderer = nullptr;
  g_window = nullptr;
  g_shownCount = 0;
}

int OpenWindow(const char* title, int32_t width, int32_t height) {
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, windowWidth = width, windowHeight = height;
  SDL_DisplayMode desktop{};
  if (FullScreenWanted()) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Made as large as the desktop from the start: without a window manager to carry out the full
    // screen, the window keeps the size it was made with.
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      x = y = 0;
      windowWidth = desktop.w;
      windowHeight = desktop.h;
    }
  }
  g_window = SDL_CreateWindow(title, x, y, windowWidth, windowHeight, flags);
  // The software renderer: the picture is small, and a GL driver would allocate through the
  // programs' global allocator and keep its blocks past the end of the engine's memory.
  if (g_window) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  if (g_renderer) {
    uint32_t format = PLAT_DisplayPixelFormat().greenMask == 0x03E0 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    g_texture = SDL_CreateTexture(g_renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  }
  if (!g_texture) {
    std::fprintf(stderr, "sdl: cannot create the window: %s\n", SDL_GetError());
    CloseWindow();
    return -1;
  }
  g_width = width;
  g_height = height;
  SDL_ShowCursor(SDL_ENABLE);
  return 0;
}

void ShowWindow() {
  if (!g_window) return;
  SDL_ShowWindow(g_window);
  SDL_StartTextInput();
  g_redraw = true;
}

// Shows the picture presented last when it is new or the window needs it again.
void ShowPicture() {
  if (!g_renderer) return;
  uint32_t count = VIDEO_PresentCount();
  if (count == g_shownCount && !g_redraw) return;
  int32_t width = 0, height = 0;
  PLAT_PixelFormat format{};
  if (count > 0 && VIDEO_ReadFrame(&g_pixels, &width, &height, &format, &count) == 0 && width == g_width &&
      height == g_height) {
    SDL_UpdateTexture(g_texture, nullptr, g_pixels.data(), width * 2);
  }
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  // Scaled to the size the window really has now, which follows every change of it.
  int areaWidth = 0, areaHeight = 0;
  SDL_GetRendererOutputSize(g_renderer, &areaWidth, &areaHeight);
  g_fit = VIDEO_FitPicture(g_width, g_height, areaWidth, areaHeight);
  const SDL_Rect place = {g_fit.x, g_fit.y, g_fit.width, g_fit.height};
  if (count > 0) SDL_RenderCopy(g_renderer, g_texture, nullptr, &place);
  SDL_RenderPresent(g_renderer);
  g_shownCount = count;
  g_redraw = false;
}

// Program pixel of a window position, through the picture's place shown last.
intptr_t MousePos(int32_t x, int32_t y) {
  VIDEO_AreaToPicture(g_fit, g_width, g_height, &x, &y);
  return PLAT_MakeMousePos(x, y);
}

uint32_t ButtonState(uint32_t sdlState) {
  uint32_t state = 0;
  if (sdlState & SDL_BUTTON_LMASK) state |= MK_LBUTTON;
  if (sdlState & SDL_BUTTON_RMASK) state |= MK_RBUTTON;
  if (sdlState & SDL_BUTTON_MMASK) state |= MK_MBUTTON;
  SDL_Keymod mods = SDL_GetModState();
  if (mods & KMOD_SHIFT) state |= MK_SHIFT;
  if (mods & KMOD_CTRL) state |= MK_CONTROL;
  return state;
}

void PostButton(const SDL_MouseButtonEvent& event) {
  bool down = event.type == SDL_MOUSEBUTTONDOWN;
  uint32_t message = 0;
  switch (event.button) {
    case SDL_BUTTON_LEFT:
      message = !down ? WM_LBUTTONUP : event.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      break;
    case SDL_BUTTON_RIGHT:
      message = !down ? WM_RBUTTONUP : event.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
      break;
    case SDL_BUTTON_MIDDLE:
      message = !down ? WM_MBUTTONUP : event.clicks == 2 ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
      break;
    default:
      return;
  }
  PLAT_PostMessage(PLAT_WindowGet(), message, ButtonState(SDL_GetMouseState(nullptr, nullptr)),
                   MousePos(event.x, event.y));
}

// A wheel turn at the pointer's position; SDL counts notches, with "flipped" for natural scrolling.
void PostWheel(const SDL_MouseWheelEvent& event) {
  int32_t notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  if (notches == 0) return;
  int x = 0, y = 0;
  const uint32_t buttons = ButtonState(SDL_GetMouseState(&x, &y));
  const auto turn = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
  PLAT_PostMessage(PLAT_WindowGet(), WM_MOUSEWHEEL, static_cast<uintptr_t>(turn) << 16 | (buttons & 0xFFFF),
                   MousePos(x, y));
}

void PostKey(const SDL_KeyboardEvent& event) {
  int32_t code = SDLKEYS_VirtualKey(event.keysym.sym);
  if (code <= 0) return;
  bool down = event.type == SDL_KEYDOWN;
  // lparam: repeat count 1; bit 30 = was down before (a repeat), bits 30 and 31 on release.
  uint32_t lparam = 1u | (event.repeat ? 1u << 30 : 0u) | (down ? 0u : 0xC0000000u);
  PLAT_PostMessage(PLAT_WindowGet(), down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(code),
                   static_cast<intptr_t>(lparam));
}

void PostText(const char* text) {
  size_t length = std::strlen(text);
  for (size_t used = 0; used < length;) {
    uint8_t code = 0;
    size_t step = PLAT_Utf8ToCp1252Char(text + used, length - used, &code);
    if (step == 0) break;
    used += step;
    PLAT_PostMessage(PLAT_WindowGet(), WM_CHAR, code, 1);
  }
}

void Translate(const SDL_Event& event) {
  PLAT_Window* window = PLAT_WindowGet();
  switch (event.type) {
    case SDL_QUIT:
      PLAT_PostMessage(window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PLAT_PostMessage(window, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PLAT_PostMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PLAT_PostMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          g_redraw = true;
          PLAT_PostMessage(window, WM_PAINT, 0, 0);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      PostKey(event.key);
      break;
    case SDL_TEXTINPUT:
      PostText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      PLAT_PostMessage(window, WM_MOUSEMOVE, ButtonState(event.motion.state), MousePos(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      PostButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      PostWheel(event.wheel);
      break;
    default:
      break;
  }
}

void Pump(uint32_t waitMs) {
  SDL_Event event;
  bool got = waitMs > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(waitMs)) != 0 : SDL_PollEvent(&event) != 0;
  while (got) {
    Translate(event);
    got = SDL_PollEvent(&event) != 0;
  }
  ShowPicture();
}

// Wakes the window's thread, which shows the new picture in Pump.
void Presented() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

int32_t MessageBox(const char* text, const char* caption, uint32_t type) {
  struct Button {
    int32_t answer;
    const char* label;
  };
  static const Button kSets[][3] = {
      {{IDOK, "OK"}, {0, nullptr}, {0, nullptr}},
      {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}, {0, nullptr}},
      {{IDABORT, "Abbrechen"}, {IDRETRY, "Wiederholen"}, {IDIGNORE, "Ignorieren"}},
      {{IDYES, "Ja"}, {IDNO, "Nein"}, {IDCANCEL, "Abbrechen"}},
      {{IDYES, "Ja"}, {IDNO, "Nein"}, {0, nullptr}},
      {{IDRETRY, "Wiederholen"}, {IDCANCEL, "Abbrechen"}, {0, nullptr}},
  };
  const Button* set = kSets[type <= MB_RETRYCANCEL ? type : MB_OK];
  SDL_MessageBoxButtonData buttons[3];
  int count = 0;
  int32_t escape = PLAT_MessageBoxEscapeAnswer(type);
  for (int i = 0; i < 3 && set[i].label; ++i) {
    uint32_t flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    if (set[i].answer == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[count++] = SDL_MessageBoxButtonData{flags, set[i].answer, set[i].label};
  }
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, g_window, caption, text, count, buttons, nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&box, &answer) != 0 || answer <= 0) return escape;
  return answer;
}

}  // namespace

extern const VIDEO_Backend VIDEO_SdlBackend = {
    "sdl", Start, Stop, OpenWindow, ShowWindow, CloseWindow, Pump, Presented, MessageBox,
};
