// The binary index file is put together at its offsets: the sizes of the sections before
// it give each section its place, so each goes to the file as soon as it is made (the
// paths, whose place is known from the start, while the words are encoded), and the
// header and the section table, which come first but carry the sections' checksums, go
// last.
#include "persistence/binary_index_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "persistence/binary_index_format.h"
#include "persistence/binary_index_sections.h"
#include "persistence/byte_checksum.h"

namespace quillonet {
namespace {

using namespace binary_index;

// The dictionary and the postings are made on at most this many threads.
constexpr std::size_t kEncodingThreadsMax = 16;
// Each thread is given at least this many words: a small index is encoded on the save's
// own thread, without the stacks and the start of threads that gain it nothing.
constexpr std::size_t kWordsPerThreadMin = 1 << 16;
// How far ahead of the word it encodes a thread asks for a word's documents and bytes.
constexpr std::ptrdiff_t kWordsAhead = 8;
// What a word costs to encode beside its rows, in rows, for sharing the work out.
constexpr std::size_t kRowsPerWord = 4;

std::size_t sharedLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// A run of whole blocks of the dictionary, with their index rows and postings, its offsets
// counted from its own start.
struct Piece {
  std::string blocks;
  std::string index;
  std::string postings;
  // The words of each document among the piece's: counted apart from the other pieces'
  // (shared counters would pass their cache lines between the cores at every row), and
  // added up once the pieces are made.
  std::vector<std::uint32_t> rows;
  // The memory for the piece ran out on its thread; the save then runs out of memory.
  bool outOfMemory = false;
};

// Where each section lies in the file, how long it is and the checksum of its bytes, by
// kind.
struct Layout {
  std::array<std::uint64_t, kSectionCount> at{};
  std::array<std::uint64_t, kSectionCount> size{};
  std::array<std::uint64_t, kSectionCount> checksum{};
  std::uint64_t& atOf(Section kind) { return at[kind - 1]; }
  std::uint64_t& sizeOf(Section kind) { return size[kind - 1]; }
  std::uint64_t& checksumOf(Section kind) { return checksum[kind - 1]; }
  // The offsets of the sections from `from` on, from the sizes of those before them.
  void place(std::uint32_t from);
  // The size of the whole file: the end of the last section, padded.
  std::uint64_t fileSize() const;
};

// The words that have rows (a word of a document dropped from the build has none), in
// the dictionary's order.
std::vector<std::uint32_t> wordsWithRows(const IndexTables& tables) {
  const auto [first, end] = tables.wordsBeginningWith({});
  std::vector<std::uint32_t> words;
  words.reserve(static_cast<std::size_t>(end - first));
  for (const std::uint32_t* number = first; number != end; ++number) {
    const auto [from, to] = tables.documentsOf(*number);
    if (from != to) words.push_back(*number);
  }
  return words;
}

// Where each of `pieces` pieces of `words` begins, and where the last ends: runs of whole
// blocks of about the same work, rows and words, for a few words hold most rows.
std::vector<std::size_t> pieceBounds(const IndexTables& tables,
                                     const std::vector<std::uint32_t>& words, std::size_t pieces) {
  std::vector<std::size_t> blockWork;
  std::size_t total = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w % kBlockWords == 0) blockWork.push_back(0);
    const auto [from, to] = tables.documentsOf(words[w]);
    const auto work = static_cast<std::size_t>(to - from) + kRowsPerWord;
    blockWork.back() += work;
    total += work;
  }
  std::vector<std::size_t> bounds{0};
  std::size_t done = 0;
  for (std::size_t b = 0; b < blockWork.size() && bounds.size() < pieces; ++b) {
    done += blockWork[b];
    if (done * pieces >= total * bounds.size())
      bounds.push_back(std::min(words.size(), (b + 1) * kBlockWords));
  }
  while (bounds.size() <= pieces) bounds.push_back(words.size());
  return bounds;
}

// The words [first, end), which begin a block, as `piece`, of an index of `documents`
// documents.
void encodePiece(const IndexTables& tables, const std::uint32_t* first, const std::uint32_t* end,
                 std::size_t documents, Piece& piece) {
  piece.rows.assign(documents + 1, 0);
  std::uint32_t* rows = piece.rows.data();
  // Room for what most indexes need, so that the strings seldom move as they grow: a
  // row takes one or two bytes, a word some eight.
  piece.blocks.reserve(static_cast<std::size_t>(end - first) * 8);
  std::string_view before;
  for (const std::uint32_t* number = first; number != end; ++number) {
    // The words come in the order of their characters, their documents and bytes lie in
    // the order of their numbers: those of a word a few ahead are asked for now, so that
    // the memory fetches them while this one is encoded.
    if (end - number > kWordsAhead) {
      const std::uint32_t ahead = number[kWordsAhead];
      __builtin_prefetch(tables.documentsOf(ahead).first);
      __builtin_prefetch(tables.dictionary().word(ahead).data());
    }
    const auto [from, to] = tables.documentsOf(*number);
    if ((number - first) % kBlockWords == 0) {
      append64(piece.index, piece.blocks.size());
      append64(piece.index, piece.postings.size());
      before = {};
    }
    const std::size_t postingsBegin = piece.postings.size();
    std::uint64_t wordDocuments = 0;
    std::uint32_t last = 0;
    for (const std::uint32_t* d = from; d != to; ++d) {
      if (*d == last) continue;
      appendVarint(piece.postings, *d - last);
      last = *d;
      ++rows[*d];
      ++wordDocuments;
    }
    const std::string_view word = tables.dictionary().word(*number);
    const std::size_t shared = sharedLength(before, word);
    piece.blocks.push_back(static_cast<char>(shared));
    piece.blocks.push_back(static_cast<char>(word.size() - shared));
    piece.blocks.append(word.substr(shared));
    appendVarint(piece.blocks, wordDocuments);
    appendVarint(piece.blocks, piece.postings.size() - postingsBegin);
    before = word;
  }
}

std::uint64_t padded(std::uint64_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

// Runs `task` on a thread of its own, or on this one when no thread can be had (the
// thread returned is then empty). `task` must not throw.
template <typename Task>
std::jthread runBeside(const Task& task) {
  try {
    return std::jthread(task);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  task();
  return {};
}

// The dictionary's blocks and the postings, made in pieces of whole blocks of `words` on
// several threads, kept in order in `pieces`: each goes to the file as it is, for joining
// them would copy most of the file once more. The words each document holds counted in
// `rows` (one per document, from 0, the first unused).
void encodeWords(const IndexTables& tables, const std::vector<std::uint32_t>& words,
                 std::vector<Piece>& pieces, std::vector<std::uint32_t>& rows) {
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), words.size() / kWordsPerThreadMin),
      1, kEncodingThreadsMax);
  const std::vector<std::size_t> bounds = pieceBounds(tables, words, threads);
  pieces.resize(threads);
  {
    std::vector<std::jthread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
      const std::uint32_t* first = words.data() + bounds[t];
      const std::uint32_t* end = words.data() + bounds[t + 1];
      // An exception must not leave a thread's function: the memory running out there
      // is carried back and thrown here, once every worker has ended.
      std::jthread worker = runBeside(
          [&tables, first, end, documents = rows.size() - 1, &piece = pieces[t]]() noexcept {
            try {
              encodePiece(tables, first, end, documents, piece);
            } catch (const std::bad_alloc&) {
              piece.outOfMemory = true;
            }
          });
      if (worker.joinable()) workers.push_back(std::move(worker));
    }
  }
  for (const Piece& piece : pieces) {
    if (piece.outOfMemory) throw std::bad_alloc();
  }
  for (Piece& piece : pieces) {
    for (std::size_t d = 0; d < rows.size(); ++d) rows[d] += piece.rows[d];
    piece.rows = {};
  }
}

// The dictionary's index: the rows of the pieces, counted from the start of the blocks and
// of the postings.
std::string dictionaryIndex(std::vector<Piece>& pieces, std::uint64_t words) {
  std::string index;
  index.reserve((words + kBlockWords - 1) / kBlockWords * kIndexRowSize);
  std::uint64_t blocksBefore = 0;
  std::uint64_t postingsBefore = 0;
  for (Piece& piece : pieces) {
    for (std::size_t row = 0; row < piece.index.size(); row += kIndexRowSize) {
      const auto* at = reinterpret_cast<const unsigned char*>(piece.index.data() + row);
      append64(index, blocksBefore + load64(at));
      append64(index, postingsBefore + load64(at + 8));
    }
    blocksBefore += piece.blocks.size();
    postingsBefore += piece.postings.size();
    piece.index = {};
  }
  return index;
}

// Puts the runs of the section `kind`, one after the other from its offset, and the zeros
// that pad it, and sums them.
void putRuns(BinaryIndexOutput& out, Layout& layout, Section kind,
             const std::vector<std::string_view>& runs) {
  ChecksumOfPieces checksum;
  std::uint64_t at = layout.atOf(kind);
  for (const std::string_view run : runs) {
    checksum.add(run.data(), run.size());
    out.put(at, run);
    at += run.size();
  }
  static constexpr char kZeros[kAlignment] = {};
  out.put(at, {kZeros, padded(at) - at});
  layout.checksumOf(kind) = checksum.value();
}

void putSection(BinaryIndexOutput& out, Layout& layout, Section kind, std::string_view bytes) {
  putRuns(out, layout, kind, {bytes});
}

std::uint64_t pathBytes(const IndexStore& store) {
  std::uint64_t size = 0;
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) size += store.documentPath(d).size();
  return size;
}

std::string pathsOf(const IndexStore& store, std::uint64_t size) {
  std::string paths;
  paths.reserve(size);
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) paths += store.documentPath(d);
  return paths;
}

// The records of the documents, whose paths go to the file beside them.
std::string documentRecords(const IndexStore& store, const std::vector<std::uint32_t>& rows) {
  std::string records;
  std::string paths;
  binary_index::documentSections(store, rows, records, paths, /*withPaths=*/false);
  return records;
}

std::string metaOf(const IndexStore& store, std::uint64_t words, std::uint64_t rows) {
  return binary_index::metaSection(store, words, rows);
}

void Layout::place(std::uint32_t from) {
  for (std::uint32_t kind = from; kind <= kSectionCount; ++kind) {
    at[kind - 1] = kind == 1 ? kHeaderSize + kSectionCount * kSectionRowSize
                             : padded(at[kind - 2] + size[kind - 2]);
  }
}

std::uint64_t Layout::fileSize() const {
  return padded(at[kSectionCount - 1] + size[kSectionCount - 1]);
}

// The header and the section table, which follows it; the header names the words' model.
std::string headerAndTable(const Layout& layout, WordModel words) {
  std::string table;
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) {
    append32(table, kind);
    append32(table, 0);
    append64(table, layout.at[kind - 1]);
    append64(table, layout.size[kind - 1]);
    append64(table, layout.checksum[kind - 1]);
  }
  std::string header(kMagic, kMagicSize);
  append32(header, kVersion);
  header.push_back(
      static_cast<char>(words == WordModel::kUnicode ? kUnicodeWords : kCodePageWords));
  header.append(3, '\0');
  append64(header, layout.fileSize());
  append32(header, kSectionCount);
  append32(header, 0);
  append64(header, checksumOf(table.data(), table.size()));
  header.append(16, '\0');
  append64(header, checksumOf(header.data(), header.size()));
  return header + table;
}

// The sections but the paths, once the paths' place is known and they go to the file
// beside: the words encoded, then each section put as soon as its place is known.
void writeSections(const IndexStore& store, const std::vector<std::uint32_t>& words,
                   BinaryIndexOutput& out, Layout& layout) {
  std::vector<Piece> pieces;
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(store.documentCount()) + 1);
  encodeWords(store.tables(), words, pieces, rows);
  std::vector<std::string_view> blocks;
  std::vector<std::string_view> postings;
  for (const Piece& piece : pieces) {
    blocks.emplace_back(piece.blocks);
    postings.emplace_back(piece.postings);
    layout.sizeOf(kDictionaryBlocks) += piece.blocks.size();
    layout.sizeOf(kPostings) += piece.postings.size();
  }
  layout.place(kPostings);
  // The postings, the largest section, go to the file beside the rest.
  {
    const std::jthread postingsOut =
        runBeside([&]() noexcept { putRuns(out, layout, kPostings, postings); });
    putRuns(out, layout, kDictionaryBlocks, blocks);
    putSection(out, layout, kDictionaryIndex, dictionaryIndex(pieces, words.size()));
    putSection(out, layout, kDocuments, documentRecords(store, rows));
    std::uint64_t rowCount = 0;
    for (const std::uint32_t n : rows) rowCount += n;
    putSection(out, layout, kMeta, metaOf(store, words.size(), rowCount));
  }
}

}  // namespace

void writeBinaryIndex(const IndexStore& store, BinaryIndexOutput& out) {
  const std::vector<std::uint32_t> words = wordsWithRows(store.tables());
  Layout layout;
  layout.sizeOf(kMeta) = metaOf(store, 0, 0).size();
  layout.sizeOf(kDocuments) =
      static_cast<std::uint64_t>(store.documentCount()) * kDocumentRecordSize;
  layout.sizeOf(kPaths) = pathBytes(store);
  layout.sizeOf(kDictionaryIndex) = (words.size() + kBlockWords - 1) / kBlockWords * kIndexRowSize;
  layout.place(kMeta);
  {
    // The paths go to the file while the words are encoded.
    bool pathsOutOfMemory = false;
    std::jthread pathsOut = runBeside([&]() noexcept {
      try {
        putSection(out, layout, kPaths, pathsOf(store, layout.sizeOf(kPaths)));
      } catch (const std::bad_alloc&) {
        pathsOutOfMemory = true;
      }
    });
    writeSections(store, words, out, layout);
    if (pathsOut.joinable()) pathsOut.join();
    if (pathsOutOfMemory) throw std::bad_alloc();
  }
  out.put(0, headerAndTable(layout, store.wordModel));
}

}  // namespace quillonet
