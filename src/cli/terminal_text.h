// Text for the terminal: the program's 1252 texts and the file system's UTF-8 paths
// both reach standard output and standard error as UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quillonet::cli {

// A text that may be either a 1252 text of the program or a path of the file system
// (UTF-8 bytes on Linux): well-formed UTF-8 (plain ASCII included) is passed on
// unchanged, anything else is decoded from 1252.
std::string textForTerminal(std::string_view bytes);

// Writes `text` to a stream of messages and progress (standard error) at once. A failure
// is not reported: there is nowhere left to report it.
void writeAndFlush(std::FILE* stream, std::string_view text);

}  // namespace quillonet::cli
