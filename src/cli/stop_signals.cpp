#include "cli/stop_signals.h"

#include <csignal>

namespace quillonet::cli {
namespace {

// A signal handler can only leave a flag: this is the one state of the process that is
// not handed around.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void recordStopSignal(int signal) { g_stopSignal = signal; }

}  // namespace

void catchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = recordStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() { return g_stopSignal; }

}  // namespace quillonet::cli
