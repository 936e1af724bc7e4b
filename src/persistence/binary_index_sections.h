// The parts of a binary index file that every writer of one makes alike: the meta section,
// the documents' records and paths, and the file itself (header, section table, padding)
// around sections given as runs of bytes. The format is written down in
// docs/index-file-format.md.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/binary_index_format.h"
#include "state/index_store.h"

namespace quillonet::binary_index {

// The sections of one file, each as the runs of bytes that follow each other in it.
using SectionRuns = std::array<std::vector<std::string_view>, kSectionCount>;

// The meta section of the store's index of `words` words and `rows` rows.
std::string metaSection(const IndexStore& store, std::uint64_t words, std::uint64_t rows);
// The records and paths of the store's documents; `rows` holds the words of document d at
// d (0 unused).
void documentSections(const IndexStore& store, const std::vector<std::uint32_t>& rows,
                      std::string& records, std::string& paths);
// The header, the section table and the sections, padded, handed to `sink` in order.
void writeSections(const SectionRuns& sections, const std::function<void(std::string_view)>& sink);

}  // namespace quillonet::binary_index
