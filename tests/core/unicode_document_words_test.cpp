#include "core/unicode_document_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/block_file.h"
#include "core/word_extraction.h"
#include "testing/child_process.h"
#include "testing/recorders.h"

namespace quillonet {
namespace {

using testing::TestProgram;

std::size_t codePoints(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The rows a document gives in Unicode's words.
std::vector<std::string> rowsOf(const std::string& text, std::string_view path = "/d/doc.txt") {
  TestProgram t(StoreCapacities::large(), testing::kLarge);
  WordAssembler assembler(t.program, t.progress);
  EXPECT_TRUE(t.store.registerDocument(path));
  assembler.beginDocument();
  BlockFile file;
  file.openBytes(text);
  assembler.extractDocumentWords(path, file, false);
  std::vector<std::string> rows;
  for (std::int32_t i = 1; i <= t.store.entryCount(); ++i) rows.emplace_back(t.store.entryWord(i));
  return rows;
}

TEST(UnicodeDocumentWords, HostileTextGivesOnlyWordsOfAtMostThirtyCharacters) {
  // The sanitizers take their time over each byte: a tenth of the text shows the same.
  const std::size_t scale = testing::kAddressSanitizer || testing::kThreadSanitizer ? 10 : 1;
  const struct {
    const char* name;
    std::string text;
    std::size_t rowsAtMost;
  } cases[] = {
      // Ten million combining marks on one letter, and after nothing.
      {"combining marks", "e" + repeated("\xCC\x81", 10'000'000 / scale) + " tail", 400},
      // A line of one script without a blank: cut between characters.
      {"one long word", repeated("\xD0\xB6", 4'000'000 / scale), 200},
      {"emoji flood", repeated("\xF0\x9F\xA6\x8A", 2'000'000 / scale) + "fox", 2},
      // Bytes that are no UTF-8 end the word before them.
      {"invalid bytes",
       "abc\xFF"
       "def\xC3"
       "ghi\xED\xA0\x80jkl",
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> rows = rowsOf(c.text);
    EXPECT_LE(rows.size(), c.rowsAtMost);
    for (const std::string& row : rows) EXPECT_LE(codePoints(row), 30u) << row;
  }
  EXPECT_EQ(rowsOf("abc\xFF"
                   "def\xC3"
                   "ghi"),
            (std::vector<std::string>{"doc", "abc", "def", "ghi"}));
}

TEST(UnicodeDocumentWords, FileNameWordsAreTheNameWithoutItsExtension) {
  const struct {
    const char* path;
    std::vector<std::string> rows;
  } cases[] = {
      {"/d/budget.py", {"budget"}},
      {"/d/notes.md", {"notes"}},
      {"/d/Jahresbericht 2026.pdf", {"jahresbericht", "2026"}},
      {"/d/.bashrc", {"bashrc"}},
      {"/d/archive.tar.gz", {"archive.tar", "archive", "tar"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> rows = rowsOf("", c.path);
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace
}  // namespace quillonet
