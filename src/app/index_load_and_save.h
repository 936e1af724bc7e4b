// Loading and saving the index file as the user sees it: the load and the save of
// persistence/ with the status texts, the query box, the busy cursor, the daily rebuild
// dialog and the messages that go with them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/work_runner.h"
#include "persistence/index_file.h"
#include "persistence/line_file.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet {

// Saves the store to `path` (see writeIndexFile). The status text says "Saving" while it
// runs and "Ready" after; the query box shows "loading" while the rows are written. True
// when the file was written; a failure has been shown.
bool saveIndexFile(Program& program, ProgramViews& views, std::string_view path);
// The same in the format `format`, whatever the program's capacities.
// The same for a binary file whose bytes `binaryBytes` hands on (see IndexFileSteps).
bool saveIndexFileWith(
    Program& program, ProgramViews& views, std::string_view path,
    std::function<void(const std::function<void(std::string_view)>& sink)> binaryBytes);
bool saveIndexFile(Program& program, ProgramViews& views, std::string_view path,
                   IndexFileFormat format);
// Replaces the store with the file `path` (see readIndexFile) and brings the main window
// and the daily rebuild dialog up to date. True on success; a failure of any kind has
// been shown to the user (a damaged file with what is wrong and where) and leaves the
// caption as it was.
bool loadIndexFile(Program& program, ProgramViews& views, std::string_view path);
// The same through a LineFile of the caller's, not yet open, for tests that stand in a
// file that fails part way.
bool loadIndexFile(Program& program, ProgramViews& views, std::string_view path, LineFile& file);

// saveIndexFile on the thread of `runner` (none: here and now); `then` is called on the
// owner's thread with the result once the save has ended. While the runner is busy
// nothing is saved and `then` is called with false.
void saveIndexFileThen(Program& program, ProgramViews& views, WorkRunner* runner, std::string path,
                       std::function<void(bool saved)> then);
// loadIndexFile on the thread of `runner` (none: here and now); `then` is called on the
// owner's thread with the result once the load has ended. While the runner is busy
// nothing is loaded and `then` is called with false.
void loadIndexFileThen(Program& program, ProgramViews& views, WorkRunner* runner, std::string path,
                       std::function<void(bool loaded)> then);

}  // namespace quillonet
