// Stop requests from the host system: an interrupt (Ctrl+C) or a termination request, for programs
// that run until they are told to stop.
#pragma once

// From now on an interrupt or a termination request sets the stop request instead of ending the
// process. 0, or -1 when the handlers cannot be installed.
int PLAT_SignalCatchStop();
// 1 once a stop was requested, else 0. Safe to poll from any thread.
int PLAT_SignalStopRequested();
// Gives both requests their default handling back and clears the stop request.
void PLAT_SignalRelease();
