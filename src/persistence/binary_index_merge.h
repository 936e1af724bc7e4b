// The binary index file of an update made from the file it updates: the documents kept
// take their words from the old file's postings, renumbered, the documents read take
// theirs from the store, and no document's rows are laid out in memory. The format is
// written down in docs/index-file-format.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/mapped_index.h"
#include "state/index_store.h"

namespace quillonet {

class MergedBinaryIndex {
 public:
  MergedBinaryIndex();
  ~MergedBinaryIndex();
  MergedBinaryIndex(const MergedBinaryIndex&) = delete;
  MergedBinaryIndex& operator=(const MergedBinaryIndex&) = delete;

  // Makes the file of `fresh`'s documents in memory. Document d of `fresh` whose
  // keptFrom[d] is not 0 holds the words that document keptFrom[d] of `before` holds
  // there (and has no rows in `fresh`); the others hold their rows of `fresh`, whose
  // search aids must be made. False when `before`'s dictionary or postings are found
  // damaged (before.problem()). May throw std::bad_alloc.
  bool make(MappedIndex& before, const IndexStore& fresh,
            const std::vector<std::uint32_t>& keptFrom);
  // Hands the bytes made to `sink`, in order: the same bytes as writeBinaryIndex of a
  // store that holds every document's rows.
  void write(const std::function<void(std::string_view)>& sink) const;

  struct Piece;

 private:
  std::vector<Piece> m_pieces;
  std::string m_meta;
  std::string m_records;
  std::string m_paths;
  std::string m_index;
  std::string m_blocks;
};

}  // namespace quillonet
