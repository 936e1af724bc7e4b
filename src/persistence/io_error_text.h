// ioErrorText: the message text of an error code: "No errors" for 0, otherwise
// "Error <code>: " and the code's text (nothing after the blank for an unknown code).
#pragma once

#include <cstdint>
#include <string>

#include "support/bounded_string.h"

namespace quillonet {

Text250 ioErrorText(std::int32_t code);

// What the message of a load says of its file when a read of it failed with `code`:
// "the file could not be read to its end (Error 100: Disk read error)".
std::string unreadFileProblem(std::int32_t code);

}  // namespace quillonet
