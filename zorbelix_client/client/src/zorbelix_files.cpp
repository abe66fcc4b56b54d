// The chat client's file table.
#include "zorbelix_client/client/src/zorbelix_files.h"

// An entry's position is its file number: counting from 0, index 25 is "snd\\fx.bcf", the one the
// main program loads as kSoundLibrary. Reordering or inserting before used entries would make such
// numbers name another file, so new files belong just before the empty-name entry that ends the
// table.
FILETABLE_ENTRY ZORBELIX_Files[] = {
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
