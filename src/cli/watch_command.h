// quillonet-cli watch: keeps an index file current with its folder in the foreground
// until SIGINT or SIGTERM, which save what is unsaved and end it.
#pragma once

#include "cli/command_line.h"

namespace quillonet::cli {

// The exit code: 0 once stopped with everything saved.
int runWatch(const CommandLine& line);

}  // namespace quillonet::cli
