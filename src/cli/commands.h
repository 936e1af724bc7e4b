// The commands of quillonet-cli over one program on the terminal: build, search, info
// and view, each ending in the process's exit code.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/compatibility.h"

namespace quillonet::cli {

// Parses `arguments` (those after the program name), runs the command and returns the
// exit code. Help and version go to standard output, usage errors to standard error.
int runCommandLine(const std::vector<std::string>& arguments);

// Runs one parsed command; the exit code.
int runCommand(const CommandLine& commandLine);

// The QUERY arguments as the query text of the words of `words`, joined with one blank:
// each converted by utf8ToCp1252 for the code page words; as UTF-8 for Unicode's words
// (an argument that is not UTF-8 taken as 1252), in either mode.
std::string queryText(const std::vector<std::string>& queryArguments,
                      WordModel words = WordModel::kCodePage);

}  // namespace quillonet::cli
