// SIGINT and SIGTERM during a build: instead of ending the process at once, they ask
// the build to stop, so that quillonet-cli can leave FILE as it was and say so.
#pragma once

namespace quillonet::cli {

// From now on SIGINT and SIGTERM only record themselves.
void catchStopSignals();
// The signal that asked to stop, or 0.
int stopSignal();

}  // namespace quillonet::cli
