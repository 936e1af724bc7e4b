// ioErrorText: the message text of an error code: "No errors" for 0, otherwise
// "Error <code>: " and the code's text (nothing after the blank for an unknown code).
#pragma once

#include <cstdint>

#include "support/bounded_string.h"

namespace quillonet {

Text250 ioErrorText(std::int32_t code);

}  // namespace quillonet
