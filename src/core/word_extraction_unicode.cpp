// The word extraction of WordAssembler in Unicode's words.
#include <string>
#include <string_view>

#include "core/unicode_document_words.h"
#include "core/word_extraction.h"

namespace quillonet {
namespace {

constexpr std::string_view kPlaceholderWord = "FAKE";

}  // namespace

void WordAssembler::keepUnicodeWord(const std::string& word) {
  UnicodeDocumentWords& state = *m_unicode;
  if (state.stopWords.contains(word)) return;
  // As in the code page words: a document with more distinct words has every later word
  // recorded, repeats too.
  if (state.documentWords.size() < DOCUMENT_WORD_CAPACITY) {
    if (!state.documentWords.insert(word).second) return;
    ++m_documentWordCount;
  }
  if (m_outOfMemory || m_scanStopped) return;
  const Kept kept = m_sink.keep(word);
  if (kept == Kept::Yes) return;
  m_scanStopped = true;
  if (kept == Kept::NoMemory) m_outOfMemory = true;
}

void WordAssembler::recordUnicodeWord(std::string_view folded) {
  const std::string word(folded);
  keepUnicodeWord(word);
  // The same word without its marks, so that a query typed without them finds it.
  const std::string bare = withoutMarks(word);
  if (bare != word) keepUnicodeWord(bare);
}

void WordAssembler::recordUnicodeWords(std::string_view text) {
  m_unicode->splitter.split(text,
                            [this](const UnicodeWord& word) { recordUnicodeWord(word.folded); });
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
