// The load of a binary index file into the store: the whole file checked, then its words,
// postings and paths laid out as the rows of new tables, which take the store's place only
// when every part of the file was found sound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "persistence/index_body.h"
#include "persistence/mapped_index.h"
#include "state/program.h"
#include "support/compatibility.h"

namespace quillonet {

// The word model of the file's words, which its header says (the open refuses others).
WordModel wordModelOfFile(const MappedIndex& index);

// What is wrong with the counts of `index` for a store of `capacities` and `memoryBytes`
// of memory ("its 60,000 documents are more than the index holds (50,000)"); empty when
// they fit.
std::string countsProblem(const MappedIndex& index, const StoreCapacities& capacities,
                          std::uint64_t memoryBytes = loadMemoryLimit());

// Replaces the store's rows, counts and settings with those of `index` (open). The whole
// file is checked first (MappedIndex::check); then the counts against the store's
// capacities and `memoryBytes`. Each word is put into the dictionary once, in the file's
// order, and the file's postings become the search aids as they are. A failure of any
// kind leaves the store as it was; `alive`, when given, is called once the rows are in.
BodyLoad loadBinaryIndex(Program& program, MappedIndex& index,
                         std::uint64_t memoryBytes = loadMemoryLimit(),
                         const std::function<void()>& alive = {});

}  // namespace quillonet
