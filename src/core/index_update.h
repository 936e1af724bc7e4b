// updateIndex: the index in the store brought up to date with the folders it covers,
// reading only the documents whose files changed. Its result is the index a fresh build
// of the same tree makes: the same documents in the same order, with the same words.
#pragma once

#include "core/build_progress.h"
#include "core/index_build.h"
#include "state/program.h"

namespace quillonet {

struct UpdateResult {
  BuildOutcome outcome = BuildOutcome::Finished;
  BuildCounts counts;
  // The index had nothing to keep (no stamps, or rows shaped by other lists or switches,
  // or the classic mode): every document was read, as by a build.
  bool wholeBuild = false;
  // Finished, and the index differs from the one before: it wants saving.
  bool changed() const { return outcome == BuildOutcome::Finished && !counts.sameAsBefore; }
};

// Walks the store's scope (for an index that does not record one, the indexed directory
// with subdirectories as `progress` says), keeps the rows of each document whose file is
// as its stamp says and reads the others through the build's readers on every core; the
// documents no longer found are gone. As buildIndex otherwise: the same outcomes, the same
// report, a stop or a lack of memory leaves the index as it was. When nothing changed the
// store is left exactly as it was, dataModified included.
UpdateResult updateIndex(Program& program, BuildProgress& progress);

// The same for the index of a binary file that was not loaded, whose documents `file`
// holds: the store must hold that file's settings and scope and no rows. A document kept
// gets no rows in the store (see BuildRequest::keptInFile); counts.keptFrom says which
// document of the file each one is.
UpdateResult updateIndexFrom(Program& program, BuildProgress& progress, const KeptDocuments& file);

}  // namespace quillonet
