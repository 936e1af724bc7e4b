// loadFromCommandLine: the index file named by the command-line parameters is loaded at
// start-up, made the current index file and recorded in the recent files. A file that
// fails to load leaves the names, the caption and the recent files as they were.
#pragma once

#include <string>
#include <vector>

#include "app/index_file_commands.h"

namespace quillonet {

// `parameters` are the command line without the program path. A parameter that begins
// with '-' is a switch; the others are joined with one blank into the file name.
void loadFromCommandLine(IndexCommands& commands, const std::vector<std::string>& parameters);

}  // namespace quillonet
