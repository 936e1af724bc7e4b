#include "query/unicode_query.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "core/unicode_words.h"
#include "documents/list_file.h"
#include "persistence/text_file_access.h"
#include "support/cp1252.h"

namespace quillonet {
namespace {

// The most bytes of a query that are read.
constexpr std::size_t kQueryBytesMax = 1000;

std::string_view firstBytes(std::string_view text) {
  if (text.size() <= kQueryBytesMax) return text;
  std::size_t end = kQueryBytesMax;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The free lines between the version line and the stop words of their list file.
constexpr std::size_t kStopWordFileFreeLines = 5;

std::unordered_set<std::string> foldedStopWords(const IndexStore& store,
                                                std::string_view stopWordFile) {
  std::unordered_set<std::string> words;
  const std::int32_t count = std::min(store.stopWordCount, store.capacities().stopWords);
  for (std::int32_t i = 1; i <= count; ++i)
    words.insert(foldUnicodeWord(cp1252ToUtf8(store.stopWord(i).view())));
  if (count > 0 || stopWordFile.empty()) return words;
  const documents::ListFile list = documents::readListFile(stopWordFile, false);
  if (list.openError != 0 || list.lines.empty() ||
      !versionLineMatches(list.lines.front(), FORMAT_VERSION))
    return words;
  for (std::size_t i = 1 + kStopWordFileFreeLines; i < list.lines.size(); ++i)
    if (!list.lines[i].empty()) words.insert(foldUnicodeWord(cp1252ToUtf8(list.lines[i])));
  return words;
}

}  // namespace

ParsedQuery parseUnicodeQuery(std::string_view typed, const IndexStore& store,
                              std::string_view stopWordFile) {
  ParsedQuery parsed;
  // Text that is not UTF-8 is taken as 1252, as documents are.
  const std::string converted = isValidUtf8(typed) ? std::string() : cp1252ToUtf8(typed);
  const std::string_view text = firstBytes(converted.empty() ? typed : converted);
  parsed.blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (parsed.blank) return parsed;

  const std::unordered_set<std::string> stopWords = foldedStopWords(store, stopWordFile);
  std::unordered_set<std::string> named;
  UnicodeWordSplitter splitter(UnicodeWordSplitter::Use::kQuery);
  QueryWordList& list = parsed.words;
  splitter.split(text, [&](const UnicodeWord& word) {
    // The whole of a joined token is asked for; its parts are in every document that
    // holds it.
    if (word.part) return;
    if (word.tooShort || stopWords.contains(std::string(word.folded))) {
      const std::string typedWord(text.substr(word.begin, word.end - word.begin));
      if (named.insert(typedWord).second) {
        if (!parsed.leftOut.empty()) parsed.leftOut += ", ";
        parsed.leftOut += typedWord;
      }
      parsed.shortWordSeen = parsed.shortWordSeen || word.tooShort;
      return;
    }
    if (list.count >= QUERY_WORD_CAPACITY) return;
    std::string queryWord(word.folded);
    if (word.end < text.size() && text[word.end] == '*') queryWord += '*';
    list.words[list.count++] = queryWord;
  });
  // A lone '*' asks for every document, as it does in the code page words.
  if (list.count == 0 && parsed.leftOut.empty() &&
      text.find_first_not_of(" *") == std::string_view::npos)
    list.words[list.count++] = std::string_view("*");
  return parsed;
}

}  // namespace quillonet
