// The chat client's program values and file table.
#include "zorbelix_client/client/src/client/zorbelix_values.h"

#include "engine/frame/src/filectrl.h"

namespace {

// Relative paths with backslash separators. The two numbers of every entry are left at zero.
FILETABLE_ENTRY g_files[] = {
    {"INVALID.???", 0, 0},        {"zorbix.txt", 0, 0},         {"gfx\\start-screen.gro", 0, 0},
    {"font\\font_12z.bcf", 0, 0}, {"font\\font_12z.txt", 0, 0}, {"gfx\\facem.bcf", 0, 0},
    {"gfx\\figurm.bcf", 0, 0},    {"gfx\\chat.bcf", 0, 0},      {"gfx\\online.bcf", 0, 0},
    {"gfx\\hair003.bcf", 0, 0},   {"gfx\\arml003.bcf", 0, 0},   {"gfx\\armr003.bcf", 0, 0},
    {"gfx\\body003.bcf", 0, 0},   {"gfx\\hair.bcf", 0, 0},      {"gfx\\arml.bcf", 0, 0},
    {"gfx\\armr.bcf", 0, 0},      {"gfx\\body.bcf", 0, 0},      {"gfx\\Mnface.bcf", 0, 0},
    {"gfx\\Fnface.bcf", 0, 0},    {"gfx\\Stand.bcf", 0, 0},     {"gfx\\Walk.bcf", 0, 0},
    {"gfx\\Jump.bcf", 0, 0},      {"gfx\\qrt-praesent.gro", 0, 0}, {"gfx\\screen_lib.bcf", 0, 0},
    {"gfx\\shades.bcf", 0, 0},    {"snd\\fx.bcf", 0, 0},        {"gfx\\anim\\00.bcf", 0, 0},
    {"version.hdr", 0, 0},        {"gfx\\credits1.gro", 0, 0},  {"gfx\\credits2.gro", 0, 0},
    {"gfx\\items.bcf", 0, 0},     {"", 0, 0},
};

}  // namespace

// The program's start values: the name, the 800 by 600 screen size, this file table and
// mainProgram as the entry. Every other field is a fixed constant.
MAIN_VALUES ZORBELIX_Values(int32_t (*mainProgram)(THREAD* thread)) {
  return MAIN_VALUES{
      "Zorbelix Client", 800, 600, BL_MEMMODE_PLAIN, 128000, g_files, 32, "1.1 15-MAR-2000", 20, 26, 19, 10,
      0, 0, 1, 1, mainProgram,
  };
}
