// Numbers as text: plain decimal, a '-' only before a negative value, no separators and
// no leading zeros.
#pragma once

#include <cstdint>
#include <string>

namespace quillonet {

std::string decimal(std::int64_t value);

}  // namespace quillonet
