/*
 * Picks the no-index message for an entry count up to 1, otherwise the figures.
 */
#include "app/index_info.h"

namespace quillonet {

Message indexInfoMessage(const IndexStore& store) {
  if (store.entryCount() <= 1) return messages::noIndexLoaded();
  return messages::indexInfo(store.indexedDirectory(), store.entryCount(), store.documentCount());
}

}  // namespace quillonet
