/*
 * Turns a query text into folded words and compares such words with candidates. parseQueryOf keeps
 * two questions apart: the mode tells how the text was typed, the index present tells how it is
 * split. It converts the text where the two differ and passes it to parseQueryIn, which sends code
 * page text to parseQueryText and UTF-8 text to parseUnicodeQuery.
 */
#include "query/query.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "core/index_build.h"
#include "core/word_splitter.h"
#include "query/unicode_query.h"
#include "query/word_match.h"
#include "state/index_store.h"
#include "support/bounded_string.h"
#include "support/cp1252.h"
#include "support/fold_upper.h"

namespace quillonet {
namespace {

bool isQueryWordChar(char c) { return wordSplitter().inQueryWord(static_cast<unsigned char>(c)); }

}  // namespace

ParsedQuery parseQueryText(std::string_view boxText) {
  // Only the first 250 characters of the box are read; foldUpper cuts there.
  const Text250 text = foldUpper(boxText);

  ParsedQuery parsed;
  std::string_view query = text.view();
  const std::size_t firstNonBlank = query.find_first_not_of(' ');
  if (firstNonBlank == std::string_view::npos) return parsed;
  parsed.blank = false;
  const std::size_t lastNonBlank = query.find_last_not_of(' ');
  query = query.substr(firstNonBlank, lastNonBlank - firstNonBlank + 1);

  QueryWordList& list = parsed.words;
  std::size_t runStart = 0;
  // i goes one past the last character so that a word at the very end is closed too. With a
  // minimum of 3, "AB CDE" closes a run of 2 at i = 2, which is only reported, and a run of 3 at i
  // = 6, which is kept.
  for (std::size_t i = 0; i <= query.size(); ++i) {
    if (i < query.size() && isQueryWordChar(query[i])) continue;
    const std::size_t runLength = i - runStart;
    if (runLength >= WORD_LENGTH_MIN) {
      // Words past the capacity of the list are left out of the query; the split goes
      // on, so that a short word anywhere in the text is still reported.
      if (list.count < QUERY_WORD_CAPACITY)
        list.words[list.count++] = query.substr(runStart, runLength);
    } else if (runLength > 0) {
      parsed.shortWordSeen = true;
    }
    runStart = i + 1;
  }
  return parsed;
}

WordModel queryModelOf(const Program& program) {
  return program.store.indexPresent ? program.store.wordModel : wordModelOf(program.compatibility);
}

ParsedQuery parseQueryOf(const Program& program, std::string_view text) {
  const bool typedUtf8 = wordModelOf(program.compatibility) == WordModel::kUnicode;
  const WordModel model = queryModelOf(program);
  // Only a Unicode mode over a code page index, or the reverse, needs a conversion.
  if (model == WordModel::kUnicode)
    return parseQueryIn(program, model, typedUtf8 ? std::string(text) : cp1252ToUtf8(text));
  return parseQueryIn(program, model, typedUtf8 ? utf8ToCp1252(text) : std::string(text));
}

ParsedQuery parseQueryIn(const Program& program, WordModel model, std::string_view text) {
  if (model == WordModel::kCodePage) return parseQueryText(text);
  // parseUnicodeQuery reads this file only when the store holds no stop words.
  const std::string stopWordFile =
      std::string(program.programDirectory.view()) + "/" + std::string(kStopWordFileName);
  return parseUnicodeQuery(text, program.store, stopWordFile);
}

bool matchesQueryWord(std::string_view queryWord, std::string_view candidate) {
  return placeInRun(wordMatchOf(queryWord), candidate) == 0;
}

}  // namespace quillonet
