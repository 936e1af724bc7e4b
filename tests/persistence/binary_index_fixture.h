// A small binary index file made by the saver, and the means to damage it by hand: its
// sections found through the section table, and the checksums made to match again so
// that a damage reaches the checks behind them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "app/index_load_and_save.h"
#include "persistence/binary_index_format.h"
#include "persistence/byte_checksum.h"
#include "persistence/index_file_fixture.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet::testing {

// Three documents: twenty words, so that the dictionary has two blocks; AAA in documents
// 1 and 2 (its postings are the first bytes of the postings section: 1, 1), AAB after it
// (sharing two bytes); document 3 holds ZZZ alone.
inline HandIndex threeDocuments() {
  HandIndex index{"/home/ann/notes", "07:30", true, {}, {"/n/one", "/n/two", "/n/three"}};
  index.entries.emplace_back("AAA", 1);
  for (char c = 'B'; c <= 'S'; ++c) index.entries.emplace_back(std::string("AA") + c, 1);
  index.entries.emplace_back("AAA", 2);
  index.entries.emplace_back("ZZZ", 3);
  return index;
}

// The binary file the saver writes of `index`.
inline std::string binaryFileOf(const HandIndex& index) {
  TempDir dir;
  TestProgram t(StoreCapacities::large(), kLarge);
  putIntoStore(index, t.store);
  const std::string path = dir.file("made.qlx");
  if (!saveIndexFile(t.program, t.views, path)) return {};
  return readFile(path);
}

inline std::uint64_t get64(const std::string& bytes, std::size_t at) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}
inline void put64(std::string& bytes, std::size_t at, std::uint64_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}
inline void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where section `kind` begins and how long it is, as the table says.
inline std::size_t sectionRow(binary_index::Section kind) {
  return binary_index::kHeaderSize + (kind - 1) * binary_index::kSectionRowSize;
}
inline std::size_t sectionAt(const std::string& bytes, binary_index::Section kind) {
  return get64(bytes, sectionRow(kind) + 8);
}
inline std::size_t sectionLength(const std::string& bytes, binary_index::Section kind) {
  return get64(bytes, sectionRow(kind) + 16);
}

// The checksums of the sections that lie within the file, of the table and of the header
// made to match the bytes again; the header's size too when `size` is set.
inline void reseal(std::string& bytes, bool sections = true, bool size = false) {
  using namespace binary_index;
  if (size) put64(bytes, kFileSizeAt, bytes.size());
  for (std::uint32_t kind = 1; sections && kind <= kSectionCount; ++kind) {
    const auto section = static_cast<Section>(kind);
    const std::size_t at = sectionAt(bytes, section);
    const std::size_t length = sectionLength(bytes, section);
    if (at <= bytes.size() && length <= bytes.size() - at)
      put64(bytes, sectionRow(section) + 24, checksumOf(bytes.data() + at, length));
  }
  put64(bytes, kTableChecksumAt,
        checksumOf(bytes.data() + kHeaderSize, kSectionCount * kSectionRowSize));
  put64(bytes, kHeaderChecksumAt, checksumOf(bytes.data(), kHeaderChecksumAt));
}

}  // namespace quillonet::testing
