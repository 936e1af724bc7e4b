// The Index info command's message: the indexed directory and the numbers of words and
// documents, or that no index is loaded. The windows show it; quillonet-cli info prints it.
#pragma once

#include "state/index_store.h"
#include "support/message_catalogue.h"

namespace quillonet {

// An index of one entry or none counts as no index at all.
Message indexInfoMessage(const IndexStore& store);

}  // namespace quillonet
