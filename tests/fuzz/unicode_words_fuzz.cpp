// The splitter of Unicode's words on arbitrary bytes: every word it gives, to a document
// and to a query, is well-formed UTF-8 of 1 to 30 characters taken from inside the text,
// folded once for good (folding it again, or taking its marks off twice, changes
// nothing), and matches itself as a query word; a text cut where unicodeCutPoint says
// gives the same words in pieces as whole; the ASCII rules of split give exactly what
// ICU gives of the whole text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/unicode_document_words.h"
#include "core/unicode_words.h"
#include "fuzz_support.h"
#include "support/cp1252.h"

namespace {

using quillonet::UnicodeWord;
using quillonet::UnicodeWordSplitter;
using quillonet::fuzzing::require;

struct Given {
  std::string folded;
  std::size_t begin;
  std::size_t end;
  bool part;
  bool tooShort;
  bool operator==(const Given&) const = default;
};

std::size_t codePoints(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::vector<Given> split(UnicodeWordSplitter& splitter, std::string_view text, std::size_t base,
                         bool throughIcu = false) {
  std::vector<Given> words;
  const auto keep = [&](const UnicodeWord& word) {
    require(word.begin < word.end && word.end <= text.size(), "a word lies inside the text");
    require(quillonet::isValidUtf8(word.folded), "a word is UTF-8");
    const std::size_t length = codePoints(word.folded);
    require(length >= 1 && length <= quillonet::kUnicodeWordMax, "a word has 1 to 30 characters");
    words.push_back(
        {std::string(word.folded), base + word.begin, base + word.end, word.part, word.tooShort});
  };
  if (throughIcu) {
    splitter.splitThroughIcu(text, keep);
  } else {
    splitter.split(text, keep);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  UnicodeWordSplitter document(UnicodeWordSplitter::Use::kDocument);
  UnicodeWordSplitter query(UnicodeWordSplitter::Use::kQuery);
  const std::vector<Given> whole = split(document, text, 0);
  require(whole == split(document, text, 0, true), "a document's words are ICU's");
  require(split(query, text, 0) == split(query, text, 0, true), "a query's words are ICU's");
  for (const Given& word : whole) {
    require(quillonet::foldUnicodeWord(word.folded) == word.folded, "folding is done once");
    const std::string bare = quillonet::withoutMarks(word.folded);
    require(quillonet::withoutMarks(bare) == bare, "marks are taken off once");
    require(quillonet::matchesUnicodeQueryWord(word.folded, word.folded), "a word finds itself");
  }
  // In pieces, as the build and the quick view read a document.
  const std::size_t cut = quillonet::unicodeCutPoint(text);
  if (cut > 0 && cut < text.size() && quillonet::isValidUtf8(text.substr(0, cut))) {
    std::vector<Given> pieces = split(document, text.substr(0, cut), 0);
    const std::vector<Given> rest = split(document, text.substr(cut), cut);
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    if (text[cut - 1] == ' ' || text[cut - 1] == '\n')
      require(pieces == whole, "a text cut at a blank gives the same words");
  }
  return 0;
}
