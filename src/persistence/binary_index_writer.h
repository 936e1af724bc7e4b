// The writer of the binary index file: the whole IndexStore as the sections of
// persistence/binary_index_format.h, each put at its place in the file as soon as it is
// made. The format is written down in docs/index-file-format.md.
#pragma once

#include <cstdint>
#include <string_view>

#include "state/index_store.h"

namespace quillonet {

// Where the writer puts the file's bytes: each run at its offset, in any order and from
// several threads at once (the runs never overlap). What is never put reads as zeros.
class BinaryIndexOutput {
 public:
  virtual void put(std::uint64_t offset, std::string_view bytes) = 0;

 protected:
  ~BinaryIndexOutput() = default;
};

// Puts the bytes of the binary index file of `store` into `out`: the sections first, in
// large runs, the header and the section table, which carry the sections' checksums, last.
// Requires the store's search aids (tables().searchPrepared()). The file holds a word once
// per document: rows of the same word in one document (which only a hand-made text file
// has) become one, and a document's rows are in the dictionary's order. May throw
// std::bad_alloc, once every thread of its own has ended; the file is then incomplete.
void writeBinaryIndex(const IndexStore& store, BinaryIndexOutput& out);

}  // namespace quillonet
