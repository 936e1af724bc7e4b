// The build, the query parser and the quick view split the same text into the same words:
// a word the build indexed is one a query can name and the view can find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/quick_view_command.h"
#include "app/search_command.h"
#include "core/index_build.h"
#include "query/query.h"
#include "query/quick_view.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using Words = std::vector<std::string>;

// A list file: the version line, `freeLines` ignored lines, then the entries.
std::string listFile(int freeLines, const Words& entries) {
  std::string text = "10\r\n";
  for (int i = 0; i < freeLines; ++i) text += "free\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

// `words` at the start of the 4,242 bytes of a .WPD header, blanks after them.
std::string header(const std::string& words) {
  return words + std::string(4242 - words.size(), ' ');
}

struct Row {
  const char* name;
  const char* fileName;  // a name that gives no word of its own
  Words patterns;
  std::string header;  // bytes before the text, which only the build and the view read
  std::string text;
  Words headerWords;  // what the build takes from `header`
  Words words;        // what all three take from `text`, folded, in text order
};

class WordAgreementTest : public ::testing::Test {
 protected:
  WordAgreementTest() {
    t.program.programDirectory = dir.mkdir("program");
    dir.write("program/no_index_words.txt", listFile(5, {"THE"}));
  }

  // The words the build recorded for the one document, in row order; the document is
  // written at `path`, in a directory of its own.
  Words built(const Row& row, int number, std::string& path) {
    dir.write("program/file_extensions_for_index.txt", listFile(10, row.patterns));
    const std::string docs = dir.mkdir("docs" + std::to_string(number));
    t.store.setIndexedDirectory(docs);
    path = dir.write("docs" + std::to_string(number) + "/" + row.fileName, row.header + row.text);
    buildIndex(t.program, t.views);
    Words words;
    for (std::int32_t i = 1; i <= t.store.entryCount(); ++i)
      if (t.store.entryDocument(i) == 1) words.emplace_back(t.store.entryWord(i));
    return words;
  }

  Words parsed(const std::string& text) {
    t.mainWindow.query = text;
    parseQuery(t.program, t.views);
    Words words;
    for (std::int32_t i = 0; i < t.program.queryWords.count; ++i)
      words.emplace_back(t.program.queryWords.words[i].view());
    return words;
  }

  // How often the view finds `word` in the document, up to 2.
  int shown(const std::string& path, const std::string& word) {
    t.mainWindow.results = {path};
    t.mainWindow.selected = 0;
    t.program.queryWords.count = 1;
    t.program.queryWords.words[0] = word;
    int found = 0;
    for (t.program.hitNumber = 1; t.program.hitNumber <= 2; ++t.program.hitNumber)
      if (showQuickView(t.program, t.views) == QuickViewResult::Stretch) ++found;
    return found;
  }

  testing::TempDir dir;
  testing::TestProgram t;
};

TEST_F(WordAgreementTest, BuildQueryAndViewSplitTheSameWords) {
  const Row rows[] = {
      {"blanks and punctuation end words",
       "a.txt",
       {"*.TXT"},
       "",
       "alpha, beta;gamma\tdelta",
       {},
       {"ALPHA", "BETA", "GAMMA", "DELTA"}},
      {"digits are word bytes", "a.txt", {"*.TXT"}, "", "abc123 4567", {}, {"ABC123", "4567"}},
      {"the letters above 127 are word bytes, other codes end a word",
       "a.txt",
       {"*.TXT"},
       "",
       "M\xFCller caf\xE9ine gro\xDF",
       {},
       {"M\xFCLLER", "CAF", "INE", "GRO\xDF"}},
      {"a .wpd found with another pattern is read from its start",
       "a.wpd",
       {"*.WP?"},
       header("headerword"),
       " bodyword",
       {"HEADERWORD"},
       {"BODYWORD"}},
      {"a .wpd found with \"*.WPD\" has its header passed over",
       "a.wpd",
       {"*.WPD"},
       header("headerword"),
       " bodyword",
       {},
       {"BODYWORD"}},
  };
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Words all = row.headerWords;
    all.insert(all.end(), row.words.begin(), row.words.end());
    std::string path;
    EXPECT_EQ(built(row, ++number, path), all);
    EXPECT_EQ(parsed(row.text), row.words);
    for (const std::string& word : all) EXPECT_EQ(shown(path, word), 1) << word;
    // A word of a header the build passed over is not found by the view either.
    if (row.headerWords.empty() && !row.header.empty()) {
      EXPECT_EQ(shown(path, "HEADERWORD"), 0);
    }
  }
}

}  // namespace
}  // namespace quillonet
