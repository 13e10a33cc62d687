/*
 * Turns SIGINT and SIGTERM into a flag that the rest of the program polls through stopRequested.
 */
#include "hosts/Signals.h"

#include <csignal>

namespace host {

namespace {
volatile std::sig_atomic_t g_stop = 0;
extern "C" void onStopSignal(int) { g_stop = 1; }
}  // namespace

void installStopSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

bool stopRequested() { return g_stop != 0; }

}  // namespace host
