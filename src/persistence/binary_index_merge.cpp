// Pieces of the old dictionary, whole blocks each, are merged on several threads with the
// words of the store that fall among them; the blocks of the new dictionary are then laid
// out in one pass, since a piece does not know where its words fall among the blocks.
#include "persistence/binary_index_merge.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "persistence/binary_index_format.h"
#include "persistence/binary_index_sections.h"

namespace quillonet {
namespace {

using namespace binary_index;

constexpr std::size_t kThreadsMax = 8;
// Each thread is given at least this many blocks of the old dictionary.
constexpr std::uint64_t kBlocksPerThreadMin = 1 << 10;

}  // namespace

// The merged words of one piece, in order, with their postings.
struct MergedBinaryIndex::Piece {
  std::string text;                 // the words one after the other
  std::vector<std::uint32_t> ends;  // where each word ends in `text`
  std::vector<std::uint64_t> documents;
  std::string postings;
  std::vector<std::uint64_t> postingsEnds;  // where each word's postings end
  std::vector<std::uint32_t> rows;          // the words of each new document, by number
  bool damaged = false;
  bool outOfMemory = false;
};

namespace {

using MergedPiece = MergedBinaryIndex::Piece;

struct MergeInput {
  MappedIndex& before;
  const IndexTables& fresh;
  // The new number of each old document (0: gone); kept documents in their old order?
  std::vector<std::uint32_t> newNumber;
  bool inOrder = true;
  // The store's words that have documents, in order.
  std::vector<std::uint32_t> freshWords;
};

// The documents of a word, merged and encoded into `piece`.
void addWord(MergedPiece& piece, std::string_view word, std::vector<std::uint32_t>& merged) {
  if (merged.empty()) return;
  std::uint32_t last = 0;
  for (const std::uint32_t d : merged) {
    appendVarint(piece.postings, d - last);
    last = d;
    ++piece.rows[d];
  }
  piece.text += word;
  piece.ends.push_back(static_cast<std::uint32_t>(piece.text.size()));
  piece.documents.push_back(merged.size());
  piece.postingsEnds.push_back(piece.postings.size());
}

// The store's documents of word `number`, once each, after `into`'s, then all in order.
void appendFresh(const IndexTables& fresh, std::uint32_t number, std::vector<std::uint32_t>& into) {
  const std::size_t before = into.size();
  const auto [from, to] = fresh.documentsOf(number);
  std::uint32_t last = 0;
  for (const std::uint32_t* d = from; d != to; ++d) {
    if (*d != last) into.push_back(*d);
    last = *d;
  }
  std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(before), into.end());
}

// Old blocks [firstBlock, endBlock) and the store's words from `freshFirst` below `limit`
// (all of them when the piece is the last).
void mergePiece(const MergeInput& input, std::uint64_t firstBlock, std::uint64_t endBlock,
                std::size_t freshFirst, std::size_t freshEnd, MergedPiece& piece) {
  MappedIndex& before = input.before;
  const IndexTables& fresh = input.fresh;
  piece.rows.assign(static_cast<std::size_t>(fresh.documentCount()) + 1, 0);
  std::vector<std::uint32_t> merged;
  std::size_t f = freshFirst;
  MappedIndex::Cursor cursor;
  std::string first;
  if (firstBlock < endBlock &&
      (!before.blockFirstWord(firstBlock, first) || !before.seek(first, cursor))) {
    piece.damaged = true;
    return;
  }
  std::uint64_t oldWords = (endBlock - firstBlock) * kBlockWords;
  if (endBlock == before.blockCount() && endBlock > firstBlock)
    oldWords -= endBlock * kBlockWords - before.wordCount();
  for (std::uint64_t w = 0; w < oldWords; ++w) {
    if (cursor.atEnd()) {
      piece.damaged = true;
      return;
    }
    const std::string_view word = cursor.word().text;
    for (; f < freshEnd && fresh.dictionary().word(input.freshWords[f]) < word; ++f) {
      merged.clear();
      appendFresh(fresh, input.freshWords[f], merged);
      addWord(piece, fresh.dictionary().word(input.freshWords[f]), merged);
    }
    merged.clear();
    const bool sound = before.postings(cursor.word(), [&](std::uint32_t d) {
      if (const std::uint32_t now = input.newNumber[d]; now != 0) merged.push_back(now);
    });
    if (!sound) {
      piece.damaged = true;
      return;
    }
    if (!input.inOrder) std::sort(merged.begin(), merged.end());
    if (f < freshEnd && fresh.dictionary().word(input.freshWords[f]) == word)
      appendFresh(fresh, input.freshWords[f++], merged);
    addWord(piece, word, merged);
    if (!before.next(cursor)) {
      piece.damaged = true;
      return;
    }
  }
  for (; f < freshEnd; ++f) {
    merged.clear();
    appendFresh(fresh, input.freshWords[f], merged);
    addWord(piece, fresh.dictionary().word(input.freshWords[f]), merged);
  }
}

std::size_t sharedLength(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The dictionary's blocks and index over the pieces' words, in order; the number of words.
std::uint64_t layOutBlocks(const std::vector<MergedPiece>& pieces, std::string& blocks,
                           std::string& index) {
  std::uint64_t words = 0;
  std::uint64_t postingsBefore = 0;
  std::string_view previous;
  for (const MergedPiece& piece : pieces) {
    std::uint32_t begin = 0;
    std::uint64_t postingsBegin = 0;
    for (std::size_t w = 0; w < piece.ends.size(); ++w, ++words) {
      const std::string_view word(piece.text.data() + begin, piece.ends[w] - begin);
      if (words % kBlockWords == 0) {
        append64(index, blocks.size());
        append64(index, postingsBefore + postingsBegin);
        previous = {};
      }
      const std::size_t shared = sharedLength(previous, word);
      blocks.push_back(static_cast<char>(shared));
      blocks.push_back(static_cast<char>(word.size() - shared));
      blocks.append(word.substr(shared));
      appendVarint(blocks, piece.documents[w]);
      appendVarint(blocks, piece.postingsEnds[w] - postingsBegin);
      postingsBegin = piece.postingsEnds[w];
      previous = word;
      begin = piece.ends[w];
    }
    postingsBefore += piece.postings.size();
  }
  return words;
}

MergeInput mergeInput(MappedIndex& before, const IndexStore& fresh,
                      const std::vector<std::uint32_t>& keptFrom) {
  MergeInput input{before, fresh.tables(), {}, true, {}};
  input.newNumber.assign(before.documentCount() + 1, 0);
  std::uint32_t lastOld = 0;
  for (std::size_t d = 1; d < keptFrom.size(); ++d) {
    const std::uint32_t old = keptFrom[d];
    if (old == 0 || old > before.documentCount()) continue;
    input.newNumber[old] = static_cast<std::uint32_t>(d);
    if (old < lastOld) input.inOrder = false;
    lastOld = old;
  }
  const auto [first, end] = input.fresh.wordsBeginningWith({});
  for (const std::uint32_t* w = first; w != end; ++w) {
    const auto [from, to] = input.fresh.documentsOf(*w);
    if (from != to) input.freshWords.push_back(*w);
  }
  return input;
}

}  // namespace

MergedBinaryIndex::MergedBinaryIndex() = default;
MergedBinaryIndex::~MergedBinaryIndex() = default;

bool MergedBinaryIndex::make(MappedIndex& before, const IndexStore& fresh,
                             const std::vector<std::uint32_t>& keptFrom) {
  const MergeInput input = mergeInput(before, fresh, keptFrom);
  const std::uint64_t blocks = before.blockCount();
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::uint64_t>(std::thread::hardware_concurrency(), blocks / kBlocksPerThreadMin), 1,
      kThreadsMax);
  // Piece t: the old blocks from bounds[t], and the store's words from the first word of
  // that block on (the first piece's from the start).
  std::vector<std::uint64_t> bounds;
  std::vector<std::size_t> freshBounds;
  for (std::size_t t = 0; t <= threads; ++t) {
    bounds.push_back(blocks * t / threads);
    std::size_t at = input.freshWords.size();
    if (t == 0) {
      at = 0;
    } else if (t < threads) {
      std::string first;
      if (!before.blockFirstWord(bounds.back(), first)) return false;
      at = static_cast<std::size_t>(
          std::lower_bound(input.freshWords.begin(), input.freshWords.end(), first,
                           [&](std::uint32_t w, const std::string& key) {
                             return input.fresh.dictionary().word(w) < std::string_view(key);
                           }) -
          input.freshWords.begin());
    }
    freshBounds.push_back(at);
  }
  std::vector<MergedPiece>& pieces = m_pieces;
  pieces.assign(threads, MergedPiece());
  {
    std::vector<std::jthread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
      const auto work = [&, t]() noexcept {
        try {
          mergePiece(input, bounds[t], bounds[t + 1], freshBounds[t], freshBounds[t + 1],
                     pieces[t]);
        } catch (const std::bad_alloc&) {
          pieces[t].outOfMemory = true;
        }
      };
      try {
        workers.emplace_back(work);
      } catch (const std::system_error&) {
        work();
      }
    }
  }
  for (const MergedPiece& piece : pieces) {
    if (piece.outOfMemory) throw std::bad_alloc();
    if (piece.damaged) return false;
  }
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(fresh.documentCount()) + 1, 0);
  for (const MergedPiece& piece : pieces)
    for (std::size_t d = 0; d < rows.size(); ++d) rows[d] += piece.rows[d];
  std::uint64_t rowCount = 0;
  for (const std::uint32_t n : rows) rowCount += n;
  documentSections(fresh, rows, m_records, m_paths);
  const std::uint64_t words = layOutBlocks(pieces, m_blocks, m_index);
  m_meta = metaSection(fresh, words, rowCount);
  // Only the postings are needed from here on.
  for (MergedPiece& piece : pieces) {
    piece.text = {};
    piece.ends = {};
    piece.documents = {};
    piece.postingsEnds = {};
    piece.rows = {};
  }
  return true;
}

void MergedBinaryIndex::write(const std::function<void(std::string_view)>& sink) const {
  SectionRuns runs;
  runs[kMeta - 1] = {m_meta};
  runs[kDocuments - 1] = {m_records};
  runs[kPaths - 1] = {m_paths};
  runs[kDictionaryIndex - 1] = {m_index};
  runs[kDictionaryBlocks - 1] = {m_blocks};
  for (const Piece& piece : m_pieces) runs[kPostings - 1].emplace_back(piece.postings);
  writeSections(runs, sink);
}

}  // namespace quillonet
