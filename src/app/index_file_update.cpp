/*
 * Brings an index file up to date by one of two routes. A binary file of the current version whose
 * scope names folders is mapped, unless the classic capacity is on or the path is not held whole;
 * the store then holds just the new part, which is merged with the mapped rows and written over
 * the file. Any other file is loaded into the store, updated there and saved.
 */
#include "app/index_file_update.h"

#include <new>
#include <string>

#include "app/index_build_shown.h"
#include "app/index_load_and_save.h"
#include "app/mapped_index_open.h"
#include "persistence/binary_index_format.h"
#include "persistence/binary_index_load.h"
#include "persistence/binary_index_merge.h"
#include "persistence/mapped_index.h"
#include "search_aids/make_search_aids.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"

namespace quillonet {
namespace {

// The store holds the settings of `index` and no rows.
void takeSettings(IndexStore& store, const MappedIndex& index) {
  store.resetForBuild();
  store.setIndexedDirectory(index.indexedDirectory());
  store.autoBuildTime = index.rebuildTime().substr(0, 250);
  store.autoBuildEnabled = index.rebuildDaily();
  store.scope = index.scope();
  store.shapeChecksum = index.shapeChecksum();
  store.indexPresent = false;
  store.dataModified = false;
}

// The update of the binary file `index`, made from it; nothing of its rows is loaded.
bool updateInPlace(Program& program, ProgramViews& views, std::string_view path, MappedIndex& index,
                   UpdateResult& result) {
  IndexStore& store = program.store;
  // The counts are tested against the store's capacities before takeSettings empties the store, so
  // a failure here leaves the index in memory alone.
  const std::string problem = countsProblem(index, store.capacities());
  if (!problem.empty()) {
    views.dialog.show(messages::damagedIndexFile(path, problem));
    return false;
  }
  // From here on the store's former index is gone, even when a later step fails.
  takeSettings(store, index);
  const KeptDocuments kept(index);
  if (!kept.sound()) {
    showMappedIndexDamaged(program, views.dialog, path, index);
    return false;
  }
  result = updateIndexFrom(program, views, kept);
  bool done = result.outcome == BuildOutcome::Finished;
  // A finished update without changes skips the merge and the save: done stays true and the file
  // is not written.
  if (done && result.changed()) {
    MergedBinaryIndex merged;
    bool made = false;
    try {
      // The search data is prepared before the merge, which is not tried if that fails. When
      // memory runs out, made stays false, and index.problem() then tells a damaged file from a
      // lack of memory.
      made = prepareSearch(store) && merged.make(index, store, result.counts.keptFrom);
    } catch (const std::bad_alloc&) {
    }
    if (!made && !index.problem().empty()) {
      showMappedIndexDamaged(program, views.dialog, path, index);
    } else if (!made) {
      program.outOfMemory = true;
      views.dialog.show(messages::outOfMemoryWhileSaving(heldPath(program.compatibility, path)));
    }
    // The sink callback holds merged by reference, which is enough because the save runs to its
    // end inside this call.
    done = made && saveIndexFileWith(program, views, path,
                                     [&merged](const auto& sink) { merged.write(sink); });
  }
  // What the store holds is the part of an index the file was merged from.
  takeSettings(store, index);
  return done;
}

}  // namespace

bool updateIndexFile(Program& program, ProgramViews& views, std::string_view path,
                     UpdateResult& result) {
  // Cleared first, so that an early return leaves no result of a previous update.
  result = {};
  if (!program.compatibility.classicCapacity && pathHeldWhole(program.compatibility, path) &&
      isBinaryIndexFile(path)) {
    MappedIndex index;
    if (!openMappedIndex(program, views.dialog, path, index)) return false;
    if (index.version() == binary_index::kVersion && !index.scope().folders.empty())
      return updateInPlace(program, views, path, index, result);
  }
  if (!loadIndexFile(program, views, path)) return false;
  result = updateIndex(program, views);
  if (result.outcome != BuildOutcome::Finished) return false;
  return !result.changed() || saveIndexFile(program, views, path);
}

}  // namespace quillonet
