// The chat client: its program values and the start of the shared start-up frame.
#include "engine/frame/src/filectrl.h"
#include "engine/frame/src/mainframe.h"
#include "zorbelix_client/client/src/zorbelix_files.h"
#include "zorbelix_client/client/src/zorbelix_program.h"

namespace {

const MAIN_VALUES kValues = {
    "Zorbelix Client",
    800,
    600,
    BL_MEMMODE_PLAIN,
    128000,
    ZORBELIX_Files,
    ZORBELIX_HighestFile,
    "1.1 15-MAR-2000",
    20,
    26,
    19,
    10,
    0,
    0,
    1,
    1,
    ZORBELIX_MainProgram,
};

}  // namespace

int main() { return MAIN_Run(&kValues); }
