// The update client's main program: the font, the text library and the start picture, then one
// update run of the client object, whose result becomes the program's exit code.
#include "parcelo_client/client/src/parcelo_program.h"

#include "engine/base/src/mem.h"
#include "engine/common/src/base/log.h"
#include "engine/common/src/os/timing.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/gfx/src/gfx/gfxcolour.h"
#include "engine/gfx/src/gfx/gfxmisc.h"
#include "engine/gfx/src/gfx/gfxsys.h"
#include "engine/gfx/src/txt/korfont.h"
#include "engine/gfx/src/txt/korfontctrl.h"
#include "engine/gfx/src/txt/txtlib.h"
#include "parcelo_client/client/src/client.h"

namespace {

// File table entries.
constexpr int16_t kTextLibrary = 1;   // "parcelo.txt"
constexpr int16_t kStartPicture = 2;  // "gfx\korvane.gro"
constexpr int16_t kFontPairs[] = {3, 4};  // "font\font_12.bcf", "font\font_12.txt"
constexpr KORFONT_TABLE kFonts = {1, kFontPairs};
constexpr int16_t kViews = 8;
constexpr int16_t kScreenWidth = 640, kScreenHeight = 480;

void Info(const char* text) { LOG_Write(nullptr, LOG_INFO, text); }
void Error(const char* text) { LOG_Write(nullptr, LOG_ERROR, text); }

// Logs `text` and records `cause` as the reason the start failed; -1.
int16_t StartFailed(const char* text, const char* cause) {
  Error(text);
  MAIN_StartFailed(cause);
  return -1;
}

const char* FileName(int16_t index, void* control) {
  return static_cast<GLOBAL_CONTROL_BASE*>(control)->GetFileName(index);
}

// What the main program sets up around the client, released in reverse order.
struct ProgramServices {
  KORFONTCTRL_BASE* fonts = nullptr;
  FCFLIB_TXT* texts = nullptr;
  GFXMISC startPicture{};
  GLOBAL_CONTROL_BASE* viewOwner = nullptr;  // set once the view control was asked for

  ~ProgramServices() {
    GFXMISC_Free(&startPicture);
    delete texts;
    if (viewOwner) viewOwner->ReleaseViewCtrl();
    delete fonts;
  }

  // Loads the fonts, the text library and the start picture and shows the picture; 0 or -1 (logged).
  int16_t Start(GLOBAL_CONTROL_BASE* control) {
    fonts = BL_NEW KORFONTCTRL_BASE(kFonts.count);
    if (!fonts || !fonts->constructed) {
      return StartFailed(fonts ? "GLOBAL_CONTROL_BASE::InitFontCtrl: Cannot init FONTCTRL."
                               : "GLOBAL_CONTROL_BASE::InitFontCtrl: Cannot alloc FONTCTRL.",
                         "out of memory");
    }
    if (fonts->LoadFonts(&kFonts, FileName, control) != 0) {
      return StartFailed("GLOBAL_CONTROL_BASE::InitFontCtrl: Cannot alloc font list.",
                         "cannot load the font font\\font_12.bcf with font\\font_12.txt");
    }
    Info("MainProgram: FONT MANAGER ready.");
    fonts->GetFont(0)->SetColours(GFX_Colour(GFX_WHITE), GFX_Colour(GFX_BLACK));
    viewOwner = control;
    if (control->InitViewCtrl(control->display->drawTarget, kViews, kScreenWidth, kScreenHeight) != 0) return -1;
    Info("MainProgram: VIEW SYSTEM ready.");
    texts = BL_NEW FCFLIB_TXT();
    if (!texts) return StartFailed("GLOBAL_CONTROL_BASE::InitText: Cannot alloc textlib.", "out of memory");
    const char* textFile = control->GetFileName(kTextLibrary);
    if (!textFile || texts->LoadTexts(textFile) != 0) {
      return StartFailed("GLOBAL_CONTROL_BASE::InitText: Cannot load textlib.",
                         "cannot load the text library parcelo.txt");
    }
    GFXMISC_Init(&startPicture, control->display->drawTarget);
    const char* pictureFile = control->GetFileName(kStartPicture);
    if (!pictureFile || GFXMISC_Load(&startPicture, pictureFile) != 0) {
      Info("Parcelo Client: Init SCREENPICTURE failed.");
      MAIN_StartFailed("cannot load the start picture gfx\\korvane.gro");
      return -1;
    }
    GFXMISC_Draw(&startPicture);
    GFXSYS_Flip(control->display, GFXSYS_FLIP_WAIT);
    GFXSYS_CopyFrontToBack(control->display);
    return 0;
  }
};

// Creates the client, runs the update run and sets the exit code it ended with; 0 or -1 (logged).
int32_t RunClient(GLOBAL_CONTROL_BASE* control, ProgramServices* services, THREAD* thread, void** globalData) {
  const CLIENT_SERVICES lent = {services->texts, services->fonts->GetFont(0), &services->startPicture};
  auto* client = BL_NEW CLIENT(control, &lent);
  if (!client) return StartFailed("MainProgram: Cannot alloc CLIENT.", "out of memory");
  if (!client->constructed) {
    delete client;
    return StartFailed("MainProgram: CLIENT init failed.", "cannot make the client");
  }
  *globalData = client;
  int32_t status = 0;
  if (client->Init(thread) != 0) {
    Error("MainProgram: MAINGAME init failed.");
    status = -1;
  } else {
    client->Run();
    if (client->ExitCode() != 0) MAIN_SetExitCode(client->ExitCode());
  }
  client->Shutdown();
  delete client;
  *globalData = nullptr;
  return status;
}

}  // namespace

int32_t PARCELO_MainProgram(THREAD* thread) {
  // The global data block holds the running client object.
  auto* globalData = static_cast<void**>(BL_GETMEM(sizeof(void*)));
  if (!globalData) return -1;
  *globalData = nullptr;
  Info("MainProgram: Global data initialized.");
  TIMING_Seed(0);
  Info("MainProgram: Tables generated.");

  int32_t status = -1;
  {
    ProgramServices services;
    if (services.Start(MAIN_Control()) == 0) status = RunClient(MAIN_Control(), &services, thread, globalData);
  }
  BL_DebugFreeMem(globalData);
  return status;
}
