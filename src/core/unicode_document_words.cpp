/*
 * Prepares the word-extraction state and decides where text may be cut. Stop words are loaded by
 * reloadUnicodeStopWords and survive from one document to the next, while beginUnicodeDocument
 * empties only what belongs to a single document.
 */
#include "core/unicode_document_words.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "support/cp1252.h"

namespace quillonet {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::unique_ptr<UnicodeDocumentWords> makeUnicodeDocumentWords(std::size_t stopWordCapacity) {
  return std::make_unique<UnicodeDocumentWords>(stopWordCapacity);
}

void reloadUnicodeStopWords(UnicodeDocumentWords& words, const IndexStore& store) {
  words.stopWords.clear();
  words.shortStopWords.clear();
  const std::int32_t count = std::min(store.stopWordCount, store.capacities().stopWords);
  for (std::int32_t i = 1; i <= count; ++i) {
    std::string folded = foldUnicodeWord(cp1252ToUtf8(store.stopWord(i).view()));
    // A word too long for a key, or met once the short set is full, is still held in stopWords
    // below. The key is taken before the move empties the string.
    if (folded.size() <= kWordKeyLengthMax &&
        words.shortStopWords.size() < words.shortStopWords.maxWords()) {
      const WordKey key = WordKey::of(folded);
      words.shortStopWords.insert(key, key.hash());
    }
    words.stopWords.insert(std::move(folded));
  }
}

void beginUnicodeDocument(UnicodeDocumentWords& words) {
  // Emptied in time proportional to what it held: the buckets of a large document are
  // given back instead of cleared for every small one after it.
  if (words.documentWords.bucket_count() > 4096) {
    words.documentWords = {};
  } else {
    words.documentWords.clear();
  }
  words.pending.clear();
}

std::size_t unicodeCutPoint(std::string_view text) {
  for (std::size_t i = text.size(); i > 0; --i)
    if (isBlank(text[i - 1])) return i;
  if (text.size() <= kUnicodePieceMax) return 0;
  // Before the last character, whatever its length: never inside one.
  std::size_t at = text.size() - 1;
  while (at > 0 && text.size() - at < 4 && isContinuation(text[at])) --at;
  return at;
}

std::string_view fileNameStem(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // "a.tar.gz" gives "a.tar", and ".profile" stays whole.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

}  // namespace quillonet
