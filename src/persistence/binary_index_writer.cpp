// The binary index file is made whole in memory, section by section, so that the header
// and the section table, which come first, carry the sections' checksums.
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

namespace quillonet {
namespace {

using namespace binary_index;

// The dictionary and the postings are made on at most this many threads.
constexpr std::size_t kEncodingThreadsMax = 8;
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

// The sections made whole, but the dictionary's blocks and the postings, which stay in
// the pieces they were made in and go to the file one piece after the other: joining
// them would copy most of the file once more.
struct Sections {
  std::array<std::string, kSectionCount> bytes;
  std::vector<Piece> pieces;
  std::string& operator[](Section kind) { return bytes[kind - 1]; }
  // The runs of bytes of section `kind`, in order.
  std::vector<std::string_view> parts(std::uint32_t kind) const {
    std::vector<std::string_view> runs;
    if (kind == kDictionaryBlocks || kind == kPostings) {
      for (const Piece& piece : pieces)
        runs.emplace_back(kind == kDictionaryBlocks ? piece.blocks : piece.postings);
    } else {
      runs.emplace_back(bytes[kind - 1]);
    }
    return runs;
  }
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

// The dictionary, its index and the postings, made in pieces of whole blocks on several
// threads, kept in order in `out`; the words each document holds counted in `rows` (one
// per document, from 0, the first unused). The number of words.
std::uint64_t writeWords(const IndexTables& tables, Sections& out,
                         std::vector<std::uint32_t>& rows) {
  const std::vector<std::uint32_t> words = wordsWithRows(tables);
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), words.size() / kWordsPerThreadMin),
      1, kEncodingThreadsMax);
  const std::vector<std::size_t> bounds = pieceBounds(tables, words, threads);
  std::vector<Piece>& pieces = out.pieces;
  pieces.resize(threads);
  {
    std::vector<std::jthread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
      const std::uint32_t* first = words.data() + bounds[t];
      const std::uint32_t* end = words.data() + bounds[t + 1];
      // An exception must not leave a thread's function: the memory running out there
      // is carried back and thrown here, once every worker has ended.
      const auto work = [&tables, first, end, documents = rows.size() - 1,
                         &piece = pieces[t]]() noexcept {
        try {
          encodePiece(tables, first, end, documents, piece);
        } catch (const std::bad_alloc&) {
          piece.outOfMemory = true;
        }
      };
      try {
        workers.emplace_back(work);
      } catch (const std::system_error&) {
        work();
      } catch (const std::bad_alloc&) {
        work();
      }
    }
  }
  for (const Piece& piece : pieces) {
    if (piece.outOfMemory) throw std::bad_alloc();
  }
  std::string& index = out[kDictionaryIndex];
  index.reserve((words.size() + kBlockWords - 1) / kBlockWords * kIndexRowSize);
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
    for (std::size_t d = 0; d < rows.size(); ++d) rows[d] += piece.rows[d];
    piece.index = {};
    piece.rows = {};
  }
  return words.size();
}

}  // namespace

void writeBinaryIndex(const IndexStore& store, const std::function<void(std::string_view)>& sink) {
  Sections sections;
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(store.documentCount()) + 1);
  const std::uint64_t words = writeWords(store.tables(), sections, rows);
  std::uint64_t rowCount = 0;
  for (const std::uint32_t n : rows) rowCount += n;
  documentSections(store, rows, sections[kDocuments], sections[kPaths]);
  sections[kMeta] = metaSection(store, words, rowCount);
  SectionRuns runs;
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) runs[kind - 1] = sections.parts(kind);
  writeSections(runs, sink);
}

}  // namespace quillonet
