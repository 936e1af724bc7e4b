// updateIndexFile: an index file brought up to date with its tree and saved over itself,
// as quillonet-cli update does it. A binary file that records its documents' stamps is
// updated in place of a load: the documents kept keep their words in the file, which the
// new file is merged from, and only the documents read are held in memory.
#pragma once

#include <string_view>

#include "core/index_update.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet {

// Updates the index file at `path` (see updateIndex of core/) and saves it when anything
// changed; `result` says what the update did. A file of another kind (a text file, a
// binary file of version 11) is loaded, updated and saved. Afterwards the store holds the
// updated index, or nothing when the file was updated in place (its index was never in
// memory). False when the file could not be read, the update did not finish or the save
// failed, each shown as a load, a build and a save show it; the file is then as it was.
bool updateIndexFile(Program& program, ProgramViews& views, std::string_view path,
                     UpdateResult& result);

}  // namespace quillonet
