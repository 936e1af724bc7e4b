// The binary index file is made whole in memory, section by section, so that the header
// and the section table, which come first, carry the sections' checksums.
#include "persistence/binary_index_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/binary_index_format.h"
#include "persistence/byte_checksum.h"

namespace quillonet {
namespace {

using namespace binary_index;

std::size_t sharedLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

struct Sections {
  std::array<std::string, kSectionCount> bytes;
  std::string& operator[](Section kind) { return bytes[kind - 1]; }
};

// The dictionary, its index and the postings; the rows each document keeps in `rows`.
std::uint64_t writeWords(const IndexTables& tables, Sections& out,
                         std::vector<std::uint32_t>& rows) {
  std::string& blocks = out[kDictionaryBlocks];
  std::string& index = out[kDictionaryIndex];
  std::string& postings = out[kPostings];
  const auto [first, end] = tables.wordsBeginningWith({});
  // Room for what most indexes need, so that the sections seldom move as they grow: a row
  // takes one or two bytes, a word some eight.
  postings.reserve(static_cast<std::size_t>(tables.entryCount()) * 3 / 2);
  blocks.reserve(static_cast<std::size_t>(end - first) * 8);
  std::uint64_t words = 0;
  std::string_view before;
  for (const std::uint32_t* number = first; number != end; ++number) {
    const auto [from, to] = tables.documentsOf(*number);
    // A word of a document dropped from the build has no rows.
    if (from == to) continue;
    const bool opens = words % kBlockWords == 0;
    if (opens) {
      append64(index, blocks.size());
      append64(index, postings.size());
      before = {};
    }
    const std::size_t postingsBegin = postings.size();
    std::uint64_t documents = 0;
    std::uint32_t last = 0;
    for (const std::uint32_t* d = from; d != to; ++d) {
      if (*d == last) continue;
      appendVarint(postings, *d - last);
      last = *d;
      ++rows[*d];
      ++documents;
    }
    const std::string_view word = tables.dictionary().word(*number);
    const std::size_t shared = sharedLength(before, word);
    blocks.push_back(static_cast<char>(shared));
    blocks.push_back(static_cast<char>(word.size() - shared));
    blocks.append(word.substr(shared));
    appendVarint(blocks, documents);
    appendVarint(blocks, postings.size() - postingsBegin);
    before = word;
    ++words;
  }
  return words;
}

void writeDocuments(const IndexStore& store, const std::vector<std::uint32_t>& rows,
                    Sections& out) {
  std::string& records = out[kDocuments];
  std::string& paths = out[kPaths];
  records.reserve(static_cast<std::size_t>(store.documentCount()) * kDocumentRecordSize);
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    paths += store.documentPath(d);
    append64(records, paths.size());
    append32(records, rows[static_cast<std::size_t>(d)]);
    append32(records, 0);
    // Size, time, device and inode: not recorded yet.
    records.append(4 * sizeof(std::uint64_t), '\0');
  }
}

void writeMeta(const IndexStore& store, std::uint64_t words, std::uint64_t rows, Sections& out) {
  std::string& meta = out[kMeta];
  append64(meta, static_cast<std::uint64_t>(store.documentCount()));
  append64(meta, words);
  append64(meta, rows);
  append64(meta, (words + kBlockWords - 1) / kBlockWords);
  meta.push_back(store.autoBuildEnabled ? 1 : 0);
  meta.append(7, '\0');
  for (const std::string_view text :
       {std::string_view(store.indexedDirectory()), store.autoBuildTime.view()}) {
    append32(meta, static_cast<std::uint32_t>(text.size()));
    meta += text;
  }
}

std::uint64_t padded(std::uint64_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

void writeBinaryIndex(const IndexStore& store, const std::function<void(std::string_view)>& sink) {
  Sections sections;
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(store.documentCount()) + 1, 0);
  const std::uint64_t words = writeWords(store.tables(), sections, rows);
  std::uint64_t rowCount = 0;
  for (const std::uint32_t n : rows) rowCount += n;
  writeDocuments(store, rows, sections);
  writeMeta(store, words, rowCount, sections);

  std::string table;
  std::uint64_t offset = kHeaderSize + kSectionCount * kSectionRowSize;
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) {
    const std::string& bytes = sections.bytes[kind - 1];
    append32(table, kind);
    append32(table, 0);
    append64(table, offset);
    append64(table, bytes.size());
    append64(table, checksumOf(bytes.data(), bytes.size()));
    offset = padded(offset + bytes.size());
  }
  std::string header(kMagic, kMagicSize);
  append32(header, kVersion);
  header.push_back(static_cast<char>(kCodePageWords));
  header.append(3, '\0');
  append64(header, offset);
  append32(header, kSectionCount);
  append32(header, 0);
  append64(header, checksumOf(table.data(), table.size()));
  header.append(16, '\0');
  append64(header, checksumOf(header.data(), header.size()));

  sink(header);
  sink(table);
  static constexpr char kZeros[kAlignment] = {};
  for (const std::string& bytes : sections.bytes) {
    sink(bytes);
    sink({kZeros, padded(bytes.size()) - bytes.size()});
  }
}

}  // namespace quillonet
