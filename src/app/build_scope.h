// The scope of a build as the build dialog shows it: the exclusion patterns as one line of
// text, and the update of the index in memory over the folders and patterns shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/index_build_shown.h"
#include "state/index_scope.h"

namespace quillonet {

// The patterns of a line of text: separated by commas or line ends, each without the
// spaces around it; empty ones are passed over.
std::vector<std::string> exclusionPatternsOf(std::string_view text);
// The patterns as that line shows them: ", " between them.
std::string exclusionLineOf(const std::vector<std::string>& patterns);

// updateIndex over `scope` in place of the store's own. A stopped update, or one that ran
// out of memory, leaves the store's scope as it was; a finished one keeps `scope`, and an
// index whose documents stayed as they were but whose scope changed wants saving.
UpdateResult updateIndexOver(Program& program, ProgramViews& views, const IndexScope& scope);

}  // namespace quillonet
