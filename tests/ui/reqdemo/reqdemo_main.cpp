// reqdemo: a program on the update client's start-up frame that shows the simple requester with
// the demo installation's font and graphics and ends with the answer as its exit code: the button
// id, 9 after Escape or a close, 8 when the requester or its font could not be set up. Run it in
// the demo installation's folder, headless with an input script or in a real window.
#include <string>

#include "engine/base/src/mem.h"
#include "engine/frame/src/filectrl.h"
#include "engine/frame/src/glbctrl.h"
#include "engine/frame/src/mainframe.h"
#include "engine/frame/src/simplereq.h"
#include "engine/gfx/src/txt/korfont.h"

namespace {

constexpr int32_t kExitNoAnswer = 9;
constexpr int32_t kExitFailed = 8;
constexpr int16_t kFontLibrary = 3, kFontDescription = 4;  // file table entries

FILETABLE_ENTRY g_files[] = {
    {"INVALID.???", 0, 0}, {"parcelo.txt", 0, 0},      {"gfx\\korvane.gro", 0, 0},
    {"font\\font_12.bcf", 0, 0}, {"font\\font_12.txt", 0, 0}, {"", 0, 0},
};

const SIMPLEREQ_TEXTS kQuestion{"Aktualisierung",
                                {"Es fehlen 3 Pakete.", "Sollen sie jetzt geladen werden?",
                                 "Gr\xF6\xDF" "e: 1,2 MB \x96 \xFC" "ber das Netz.", nullptr},
                                {"Ja", "Nein", nullptr}};

int32_t AskOnce(THREAD*) {
  GLOBAL_CONTROL_BASE* control = MAIN_Control();
  auto* font = BL_NEW KORFONT_BASE();
  int32_t code = kExitFailed;
  // The file control hands out its paths in one buffer: keep the first while asking for the second.
  const char* library = control->GetFileName(kFontLibrary);
  std::string libraryPath = library ? library : "";
  const char* description = control->GetFileName(kFontDescription);
  if (font && font->constructed && library && description && font->Load(libraryPath.c_str(), description) == 0 &&
      font->SetColours(0xFFFF, 0) == 0) {
    int16_t answer = SimpleReq_Run(control, font, &kQuestion);
    code = answer >= 0 ? answer : answer == SIMPLEREQ_NO_ANSWER ? kExitNoAnswer : kExitFailed;
  }
  delete font;
  MAIN_SetExitCode(code);
  return 0;
}

const MAIN_VALUES kValues = {
    "Requester", 640, 480, BL_MEMMODE_TRACKING, 32767, g_files, 5, "1.1 23-APR-1999", 11, 25, 19, 10, 1, 1, 0, 0,
    AskOnce,
};

}  // namespace

int main() { return MAIN_Run(&kValues); }
