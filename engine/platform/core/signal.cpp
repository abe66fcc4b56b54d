// Stop requests behind plat_signal.h: SIGINT and SIGTERM set a flag that the program polls.
#include "engine/platform/plat_signal.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

int Install(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0 ? 0 : -1;
}

}  // namespace

int PLAT_SignalCatchStop() { return Install(OnStopSignal); }

int PLAT_SignalStopRequested() { return g_stopRequested ? 1 : 0; }

void PLAT_SignalRelease() {
  Install(SIG_DFL);
  g_stopRequested = 0;
}
