// The making of the search aids (SearchAids) of complete rows, on several threads: by the
// build, the load and the save, before the query uses them.
#pragma once

#include <functional>

#include "state/index_store.h"
#include "state/index_tables.h"
#include "state/search_aids.h"

namespace quillonet {

// The aids of the rows of `tables` into `aids`, whose memory is reused. False when the
// memory for them is not there. They take a tenth of a second or more for ten million rows:
// `alive`, when given, is called on this thread between their steps and every million
// rows within them, for windows to be painted.
bool makeSearchAids(const IndexTables& tables, SearchAids& aids,
                    const std::function<void()>& alive = {});

// The aids made and handed to the tables (or the store's tables), replacing any there.
// False, and the tables without aids, when the memory for them is not there (a search
// then passes over the rows).
bool prepareSearch(IndexTables& tables, const std::function<void()>& alive = {});
bool prepareSearch(IndexStore& store, const std::function<void()>& alive = {});

}  // namespace quillonet
