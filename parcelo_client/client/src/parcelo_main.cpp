// The update client: its program values and the start of the shared start-up frame.
#include "engine/frame/src/filectrl.h"
#include "engine/frame/src/mainframe.h"
#include "parcelo_client/client/src/parcelo_program.h"

namespace {

FILETABLE_ENTRY g_files[] = {
    {"INVALID.???", 0, 0}, {"parcelo.txt", 0, 0},      {"gfx\\korvane.gro", 0, 0},
    {"font\\font_12.bcf", 0, 0}, {"font\\font_12.txt", 0, 0}, {"", 0, 0},
};

const MAIN_VALUES kValues = {
    "Parcelo Client",
    640,
    480,
    BL_MEMMODE_TRACKING,
    32767,
    g_files,
    5,
    "1.1 23-APR-1999",
    11,
    25,
    19,
    10,
    1,
    1,
    0,
    0,
    PARCELO_MainProgram,
};

}  // namespace

int main() { return MAIN_Run(&kValues); }
