/*
 * Turns a store's settings and documents into section bytes, and wraps finished sections into the
 * byte stream of an index file. The section builders append to strings, which callers pass on as
 * runs to writeSections. It goes over those runs twice, first for sizes and checksums, then to
 * emit them, so the viewed bytes must stay alive and unchanged until it returns.
 */
#include "persistence/binary_index_sections.h"

#include "persistence/byte_checksum.h"

namespace quillonet::binary_index {
namespace {

// Rounds up by mask, which needs kAlignment to be a power of two: with 8, 13 becomes 16 and 16
// stays 16.
std::uint64_t padded(std::uint64_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

void documentSections(const IndexStore& store, const std::vector<std::uint32_t>& rows,
                      std::string& records, std::string& paths) {
  records.reserve(static_cast<std::size_t>(store.documentCount()) * kDocumentRecordSize);
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    paths += store.documentPath(d);
    const DocumentStamp stamp = store.documentStamp(d);
    // The offset is where this path ends; it begins where the previous record's path ends, as no
    // separator is stored. `paths` must therefore come in empty.
    append64(records, paths.size());
    append32(records, rows[static_cast<std::size_t>(d)]);
    append32(records, stamp.flags);
    append64(records, stamp.size);
    append64(records, static_cast<std::uint64_t>(stamp.modifiedNanoseconds));
    append64(records, stamp.device);
    append64(records, stamp.inode);
    append64(records, static_cast<std::uint64_t>(stamp.changedNanoseconds));
  }
}

std::string metaSection(const IndexStore& store, std::uint64_t words, std::uint64_t rows) {
  std::string meta;
  append64(meta, static_cast<std::uint64_t>(store.documentCount()));
  append64(meta, words);
  append64(meta, rows);
  // Rounded up, so a last block that is partly filled counts, and no words give no blocks.
  append64(meta, (words + kBlockWords - 1) / kBlockWords);
  meta.push_back(store.autoBuildEnabled ? 1 : 0);
  // With the flag before them these make eight bytes.
  meta.append(7, '\0');
  const auto appendText = [&meta](std::string_view text) {
    append32(meta, static_cast<std::uint32_t>(text.size()));
    meta += text;
  };
  appendText(store.indexedDirectory());
  appendText(store.autoBuildTime.view());
  append64(meta, store.shapeChecksum);
  const IndexScope& scope = store.scope;
  append32(meta, static_cast<std::uint32_t>(scope.folders.size()));
  for (const IndexedFolder& folder : scope.folders) {
    meta.push_back(folder.subfolders ? 1 : 0);
    appendText(folder.path);
  }
  meta.push_back(scope.everything ? 1 : 0);
  append32(meta, static_cast<std::uint32_t>(scope.exclusions.size()));
  for (const std::string& pattern : scope.exclusions) appendText(pattern);
  return meta;
}

void writeSections(const SectionRuns& sections, const std::function<void(std::string_view)>& sink) {
  std::string table;
  std::array<std::uint64_t, kSectionCount> sizes{};
  std::uint64_t offset = kHeaderSize + kSectionCount * kSectionRowSize;
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) {
    ChecksumOfPieces checksum;
    for (const std::string_view run : sections[kind - 1]) {
      checksum.add(run.data(), run.size());
      sizes[kind - 1] += run.size();
    }
    append32(table, kind);
    append32(table, 0);
    append64(table, offset);
    append64(table, sizes[kind - 1]);
    append64(table, checksum.value());
    // The last section is padded too, so after the loop `offset` is the size of the whole file.
    offset = padded(offset + sizes[kind - 1]);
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
  // Covers every header byte before it, the table's checksum included, so it must be appended
  // last.
  append64(header, checksumOf(header.data(), header.size()));

  sink(header);
  sink(table);
  static constexpr char kZeros[kAlignment] = {};
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) {
    for (const std::string_view run : sections[kind - 1]) sink(run);
    const std::uint64_t size = sizes[kind - 1];
    // Pads by the section's size alone, which matches the table's offsets only while header and
    // table together fill a multiple of kAlignment.
    sink({kZeros, padded(size) - size});
  }
}

}  // namespace quillonet::binary_index
