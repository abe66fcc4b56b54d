// The folder the update client receives packet files into: "parcelo.dl" inside the installation
// folder (the working directory), so that a packet file never lands on a file of the installation.
// It is emptied before the first request and removed at the end of the run. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

// Makes the download folder, or empties the one an earlier run left; 0, or -1 when it cannot be made
// or a file in it cannot be deleted.
int16_t DOWNLOADS_Prepare();
// The path of the received packet file `name` (a bare name) into `out`; 0, or -1 when it does not fit.
int16_t DOWNLOADS_Path(const char* name, char* out, size_t size);
// Deletes the files in the download folder and the folder itself (nothing when it does not exist).
void DOWNLOADS_Remove();
