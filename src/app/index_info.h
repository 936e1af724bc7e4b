// The Index info command's message: the indexed directory and the numbers of words and
// documents, or that no index is loaded. The windows show it; quillonet-cli info prints it.
#pragma once

#include <cstdint>
#include <string_view>

#include "state/index_store.h"
#include "support/message_catalogue.h"

namespace quillonet {

// An index of one entry or none counts as no index at all.
Message indexInfoMessage(const IndexStore& store);
// The same of an index of `entries` rows and `documents` documents of `directory`, as a
// binary file's counts tell them without loading it.
Message indexInfoMessage(std::string_view directory, std::int32_t entries, std::int32_t documents);

}  // namespace quillonet
