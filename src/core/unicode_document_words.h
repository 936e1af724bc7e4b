// UnicodeDocumentWords: what word extraction keeps in Unicode's words: the splitter,
// the folded stop words, the words of the current document, and the text read but not
// yet split (cut where no word can go on across the cut).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/unicode_words.h"
#include "core/word_hash_set.h"
#include "state/index_store.h"

namespace quillonet {

// A hash of strings that also looks up string views, without making a string of them.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

struct UnicodeDocumentWords {
  UnicodeWordSplitter splitter{UnicodeWordSplitter::Use::kDocument};
  explicit UnicodeDocumentWords(std::size_t stopWordCapacity) : shortStopWords(stopWordCapacity) {}
  std::unordered_set<std::string, TextHash, std::equal_to<>> stopWords;
  // Those of at most 30 bytes, looked up as the document's words of that length are.
  WordHashSet shortStopWords;
  // The words of the document that were tested, each with whether it is a stop word, so
  // that a word met before costs one look-up whatever it is.
  std::unordered_map<std::string, bool, TextHash, std::equal_to<>> documentWords;
  std::string pending;
};

std::unique_ptr<UnicodeDocumentWords> makeUnicodeDocumentWords(std::size_t stopWordCapacity);
// The stop words 1..stopWordCount of `store` (1252 text), folded as Unicode's words.
void reloadUnicodeStopWords(UnicodeDocumentWords& words, const IndexStore& store);
void beginUnicodeDocument(UnicodeDocumentWords& words);

// Text is split in pieces of about this many bytes.
inline constexpr std::size_t kUnicodePiece = 16 * 1024;
// A piece without a blank is cut at this many bytes, between two characters.
inline constexpr std::size_t kUnicodePieceMax = 64 * 1024;

// How many bytes of `text` can be split now: up to its last blank (a space, a tab or a
// line end, which no word goes on across), or, for a run of more than kUnicodePieceMax
// bytes without one, up to its last whole character. 0 when nothing can be yet.
std::size_t unicodeCutPoint(std::string_view text);

// The name of the file a path ends in, without the extension after its last dot (a dot
// that begins the name begins no extension): "budget.py" gives "budget".
std::string_view fileNameStem(std::string_view path);

}  // namespace quillonet
