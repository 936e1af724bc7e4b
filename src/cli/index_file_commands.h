// The commands of quillonet-cli over an index file as a file: check (is it sound), dump
// (the index as text) and convert (the other format), each ending in the exit code.
#pragma once

#include "cli/command_line.h"

namespace quillonet::cli {

int runCheck(const CommandLine& line);
int runDump(const CommandLine& line);
int runConvert(const CommandLine& line);

}  // namespace quillonet::cli
