/*
 * Looks through a store for the first thing a given index file format could not hold and returns
 * it as a phrase, or an empty string when nothing stands in the way. The text check goes through
 * the settings, then the words, then the document paths; the binary check looks only for repeated
 * document numbers. Both reach the words through the sorted words and their document lists, and
 * neither changes the store.
 */
#include "persistence/index_format_fit.h"

#include <string_view>

#include "support/decimal.h"

namespace quillonet {
namespace {

// A line of the text file ends at a CR; a byte 26 ends its text.
bool breaksTextLine(std::string_view text) {
  // An LF without a CR passes.
  return text.find('\r') != std::string_view::npos || text.find('\x1a') != std::string_view::npos;
}

std::string textCannotHold(const IndexStore& store) {
  if (breaksTextLine(store.indexedDirectory()) || breaksTextLine(store.autoBuildTime.view()))
    return "the indexed directory or the daily rebuild time holds a CR or a byte 26";
  const IndexTables& tables = store.tables();
  const WordDictionary& dictionary = tables.dictionary();
  // The empty prefix matches every word.
  const auto [first, end] = tables.wordsBeginningWith({});
  for (const std::uint32_t* number = first; number != end; ++number) {
    const std::string_view word = dictionary.word(*number);
    const auto [from, to] = tables.documentsOf(*number);
    // A word without documents has no row to write, so its characters do not matter.
    if (from == to) continue;
    if (breaksTextLine(word)) return "the word '" + std::string(word) + "' holds a CR or a byte 26";
    // A load keeps 30 bytes of a code page word, 30 characters of Unicode's.
    if (word.size() > (store.wordModel == WordModel::kUnicode ? WORD_BYTES_MAX : WORD_LENGTH_MAX))
      return "the word '" + std::string(word) + "' is longer than " +
             decimal(static_cast<std::int64_t>(WORD_LENGTH_MAX)) + " characters";
  }
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    if (breaksTextLine(store.documentPath(d)))
      return "the path of document " + decimal(d) + " holds a CR or a byte 26";
  }
  return {};
}

std::string binaryCannotHold(const IndexStore& store) {
  const IndexTables& tables = store.tables();
  const auto [first, end] = tables.wordsBeginningWith({});
  for (const std::uint32_t* number = first; number != end; ++number) {
    const auto [from, to] = tables.documentsOf(*number);
    for (const std::uint32_t* d = from; d != to; ++d) {
      // Only neighbours are compared, so equal numbers must stand together: 3, 7, 7 reports
      // document 7. The first has none before it in this word's list.
      if (d != from && *d == d[-1])
        return "document " + decimal(static_cast<std::int64_t>(*d)) + " holds the word '" +
               std::string(tables.dictionary().word(*number)) +
               "' twice; a binary file holds a word once per document";
    }
  }
  return {};
}

}  // namespace

std::string formatCannotHold(const IndexStore& store, IndexFileFormat format) {
  return format == IndexFileFormat::Text ? textCannotHold(store) : binaryCannotHold(store);
}

}  // namespace quillonet
