/*
 * Chooses the message by the entry count, with one threshold for both overloads: 1 entry reports
 * no index, 2 report the index.
 */
#include "app/index_info.h"

namespace quillonet {

Message indexInfoMessage(const IndexStore& store) {
  return indexInfoMessage(store.indexedDirectory(), store.entryCount(), store.documentCount());
}

Message indexInfoMessage(std::string_view directory, std::int32_t entries, std::int32_t documents) {
  if (entries <= 1) return messages::noIndexLoaded();
  return messages::indexInfo(directory, entries, documents);
}

}  // namespace quillonet
