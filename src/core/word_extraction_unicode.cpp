// The word extraction of WordAssembler in Unicode's words.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/unicode_document_words.h"
#include "core/word_extraction.h"
#include "core/word_hash_set.h"

namespace quillonet {
namespace {

constexpr std::string_view kPlaceholderWord = "FAKE";

}  // namespace

// As in the code page words: a stop word is never recorded and never counts as a word of
// the document; a document with more distinct words has every later word recorded, repeats
// too. A word of at most 30 bytes (nearly all) is looked up as the code page words are, one
// slot of the document's set, the rest by the hash of strings.
[[gnu::always_inline]] inline bool WordAssembler::admitsShortUnicodeWord(const WordKey& key) {
  const std::uint64_t hash = key.hash();
  const WordHashSet::Probe probe = m_documentWords.find(key, hash);
  if (probe.found) return !probe.marked && m_documentWordCount >= DOCUMENT_WORD_CAPACITY;
  if (m_unicode->shortStopWords.contains(key, hash)) {
    m_documentWords.insertAt(probe, key, hash, /*marked=*/true);
    return false;
  }
  if (m_documentWordCount < DOCUMENT_WORD_CAPACITY) {
    m_documentWords.insertAt(probe, key, hash, /*marked=*/false);
    ++m_documentWordCount;
  }
  return true;
}

void WordAssembler::keepUnicodeWord(std::string_view word) {
  UnicodeDocumentWords& state = *m_unicode;
  if (word.size() <= kWordKeyLengthMax) {
    if (!admitsShortUnicodeWord(WordKey::of(word))) return;
  } else if (const auto met = state.documentWords.find(word); met != state.documentWords.end()) {
    if (met->second || m_documentWordCount < DOCUMENT_WORD_CAPACITY) return;
  } else if (state.stopWords.contains(word)) {
    state.documentWords.emplace(word, true);
    return;
  } else if (m_documentWordCount < DOCUMENT_WORD_CAPACITY) {
    state.documentWords.emplace(word, false);
    ++m_documentWordCount;
  }
  giveUnicodeWord(word);
}

void WordAssembler::giveUnicodeWord(std::string_view word) {
  if (m_outOfMemory || m_scanStopped) return;
  const Kept kept = m_sink.keep(word);
  if (kept == Kept::Yes) return;
  m_scanStopped = true;
  if (kept == Kept::NoMemory) m_outOfMemory = true;
}

// Called for every word of the text, so inlined into the splitter's visitor.
[[gnu::always_inline]] inline void WordAssembler::recordUnicodeWord(const UnicodeWord& word) {
  const std::string_view folded = word.folded;
  if (word.ascii) {
    // ASCII has no marks to drop; its key is read from the splitter's padded buffer. A
    // short word met before in the document, the most common case by far, costs one
    // look-up of its two lanes.
    if (folded.size() <= kShortWordMax) [[likely]] {
      std::uint64_t lo;
      std::uint64_t hi;
      shortLanes(folded.data(), folded.size(), lo, hi);
      const WordHashSet::Probe probe = m_documentWords.findShort(lo, hi, shortHash(lo, hi));
      if (probe.found && (probe.marked || m_documentWordCount < DOCUMENT_WORD_CAPACITY)) [[likely]]
        return;
    }
    if (admitsShortUnicodeWord(WordKey::ofLanes(folded.data(), folded.size())))
      giveUnicodeWord(folded);
    return;
  }
  keepUnicodeWord(folded);
  if (std::all_of(folded.begin(), folded.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  // The same word without its marks, so that a query typed without them finds it.
  const std::string bare = withoutMarks(folded);
  if (bare != folded) keepUnicodeWord(bare);
}

void WordAssembler::recordUnicodeWords(std::string_view text) {
  m_unicode->splitter.split(text, [this](const UnicodeWord& word) { recordUnicodeWord(word); });
}

void WordAssembler::extractUnicodeWords(std::string_view documentPath, BlockFile& file,
                                        bool skipHeader) {
  m_documentWordCount = 0;
  recordUnicodeWords(fileNameStem(documentPath));

  m_scanStopped = false;
  if (skipHeader) skipWpdHeader(file);
  std::string& pending = m_unicode->pending;
  pending.clear();
  // A full entry table ends the content after the block in which it was met.
  while (!m_scanStopped && !m_outOfMemory) {
    const std::string_view block = file.nextBlock();
    if (block.empty()) break;
    pending.append(block);
    if (pending.size() < kUnicodePiece) continue;
    const std::size_t cut = unicodeCutPoint(pending);
    if (cut == 0) continue;
    recordUnicodeWords(std::string_view(pending).substr(0, cut));
    pending.erase(0, cut);
  }
  if (!m_scanStopped && !m_outOfMemory) recordUnicodeWords(pending);
  pending.clear();

  if (m_documentWordCount == 0 && !m_outOfMemory) {
    const Kept kept = m_sink.keep(kPlaceholderWord);
    if (kept != Kept::Yes) m_scanStopped = true;
    if (kept == Kept::NoMemory) m_outOfMemory = true;
  }
}

}  // namespace quillonet
