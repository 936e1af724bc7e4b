// One table of texts and queries across scripts drives the build's word extraction, the
// query and the quick view's occurrence finder in Unicode's words, so that the three can
// never split or fold words differently.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/block_file.h"
#include "core/word_extraction.h"
#include "query/index_search.h"
#include "query/unicode_occurrences.h"
#include "query/unicode_query.h"
#include "testing/recorders.h"

namespace quillonet {
namespace {

using testing::TestProgram;

struct Row {
  const char* text;
  const char* query;
  bool found;
  // The query words left out, as the notice names them.
  const char* leftOut = "";
};

const Row kRows[] = {
    // A word of more than 30 bytes (18 letters of Cyrillic, 36 bytes), whole and by its
    // first 16 letters (32 bytes).
    {"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB8\xD0\xB7\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB8\xD1\x82\xD0\xB5"
     "\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C \xD1\x8F\xD0\xB4\xD1\x80\xD0\xB0",
     "\xD0\x9F\xD0\xA0\xD0\x9E\xD0\x98\xD0\x97\xD0\x92\xD0\x9E\xD0\x94\xD0\x98\xD0\xA2\xD0\x95"
     "\xD0\x9B\xD0\xAC\xD0\x9D\xD0\x9E\xD0\xA1\xD0\xA2\xD0\xAC",
     true},
    {"\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB8\xD0\xB7\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB8\xD1\x82\xD0\xB5"
     "\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C",
     "\xD0\xBF\xD1\x80\xD0\xBE\xD0\xB8\xD0\xB7\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB8\xD1\x82\xD0\xB5"
     "\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xBE\xD1\x81*",
     true},
    // NFC against NFD, both ways.
    {"un cafe\xCC\x81 noir", "caf\xC3\xA9", true},
    {"un caf\xC3\xA9 noir", "cafe\xCC\x81", true},
    // Full case folding.
    {"die Stra\xC3\x9F"
     "e",
     "STRASSE", true},
    {"STRASSE",
     "stra\xC3\x9F"
     "e",
     true},
    {"GR\xC3\x96\xC3\x9F"
     "E",
     "gr\xC3\xB6sse", true},
    // Turkish dotted and dotless i.
    {"\xC4\xB0stanbul", "istanbul", true},
    {"\xC4\xB0stanbul", "ISTANBUL", true},
    {"\xC4\xB1l\xC4\xB1k su", "ILIK", true},
    // Greek sigma, final or not, with and without the tonos.
    {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", true},
    {"\xCE\xBF\xCE\xB4\xCF\x8C\xCF\x82", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", true},
    // Fullwidth letters are the letters.
    {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\xEF\xBC\xA4", "abcd", true},
    // Han: words of one and two characters inside a run.
    {"Linux\xE5\x86\x85\xE6\xA0\xB8\xE7\x9A\x84\xE6\xBA\x90\xE4\xBB\xA3\xE7\xA0\x81",
     "\xE5\x86\x85\xE6\xA0\xB8", true},
    {"\xE5\x86\x85\xE6\xA0\xB8\xE7\x9A\x84", "\xE6\xA0\xB8", true},
    {"\xE5\x86\x85\xE6\xA0\xB8\xE7\x9A\x84", "\xE5\x86\x85\xE7\x9A\x84", false},
    {"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD", "\xE6\x9D\xB1\xE4\xBA\xAC", true},
    // Thai, split by ICU's dictionary.
    {"\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",
     "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", true},
    // Cyrillic and mixed scripts.
    {"\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE Linux", "\xD0\xAF\xD0\x94\xD0\xA0\xD0\x9E", true},
    {"Linux\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE", "linux\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE", true},
    // An emoji separates words.
    {"fox\xF0\x9F\xA6\x8Ajumps", "jumps", true},
    {"fox\xF0\x9F\xA6\x8Ajumps", "fox\xF0\x9F\xA6\x8Ajumps", true},
    // Joined tokens: whole, and by their parts.
    {"see debian.org now", "debian.org", true},
    {"see debian.org now", "debian", true},
    {"see debian.org now", "debian.com", false},
    {"import os.path.join", "os.path.join", true},
    {"import os.path.join", "join", true},
    {"ip 192.168.10.20", "192.168.10.20", true},
    {"ip 192.168.10.20", "192.168.10.21", false},
    {"Python 3.11.2", "3.11.2", true},
    {"mail jane.doe@example.com", "jane.doe@example.com", true},
    {"mail jane.doe@example.com", "example", true},
    {"mail jane.doe@example.com", "example.com", true},
    {"at https://www.debian.org/doc", "https://www.debian.org/doc", true},
    {"subprocess.check_output()", "check_output", true},
    {"subprocess.check_output()", "output", true},
    {"subprocess.check_output()", "subprocess.check_output", true},
    {"subprocess.check_output()", "subprocess.check", false},
    // A part is found as typed, without the joiner before it.
    {"VGL:-13.8v", "13.8v", true},
    {"see linux/-device.h", "device.h", true},
    // A token joined by '_' or '-' alone asks for its parts, wherever they stand.
    {"check the output", "check_output", true},
    {"a read-only file", "read-only", true, "only"},
    {"a read-only file", "READ", true},
    // A stop word or a short word inside a query is left out and named; the rest is
    // searched.
    {"the file is read-only", "the file", true, "the"},
    {"an index", "an index", true, "an"},
    {"the file is read-only", "only", false, "only"},
    // Diacritics: a query without them matches with or without; one with them, those
    // only.
    {"un caf\xC3\xA9", "cafe", true},
    {"un cafe", "caf\xC3\xA9", false},
    {"Espa\xC3\xB1"
     "a",
     "espana", true},
    {"\xC5\xBAr\xC3\xB3"
     "d\xC5\x82o",
     "zrodlo", true},
    {"caf\xC3\xA9s", "cafe*", true},
    {"cafes", "caf\xC3\xA9*", false},
};

TEST(UnicodeWordsTable, TheBuildTheQueryAndTheOccurrenceFinderAgree) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.text) + " / " + row.query);
    TestProgram t(StoreCapacities::large(), testing::kLarge);
    IndexStore& store = t.store;
    for (const char* stop : {"THE", "ONLY", "AND"})
      store.stopWord(++store.stopWordCount).assign(stop);

    // The index: the document's words as the build takes them.
    WordAssembler assembler(t.program, t.progress);
    ASSERT_TRUE(store.registerDocument("/docs/doc.txt"));
    assembler.beginDocument();
    BlockFile file;
    file.openBytes(row.text);
    assembler.extractDocumentWords("/docs/doc.txt", file, false);
    store.indexPresent = true;
    store.wordModel = WordModel::kUnicode;

    const ParsedQuery parsed = parseUnicodeQuery(row.query, store);
    EXPECT_EQ(parsed.leftOut, row.leftOut);
    const bool searched = parsed.words.count > 0 && !searchIndex(store, parsed.words).empty();
    EXPECT_EQ(searched, row.found) << "the search";

    // The quick view counts the same occurrence, over the whole word.
    BlockFile text;
    text.openBytes(row.text);
    std::int64_t position = 0;
    std::int64_t start = 0;
    const bool hit =
        parsed.words.count > 0 && findUnicodeHit(text, parsed.words, 1, position, start);
    EXPECT_EQ(hit, row.found) << "the occurrence finder";
    if (hit) {
      EXPECT_GT(position, start);
      EXPECT_LE(position - 1, static_cast<std::int64_t>(std::string_view(row.text).size()));
    }
  }
}

}  // namespace
}  // namespace quillonet
