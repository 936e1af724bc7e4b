// The rows' lines of an index file as the save writes them, made in pieces on several
// threads: the same text, in the same order, as one pass over the rows gives.
#include "persistence/row_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet {
namespace {

// The lines one pass over the rows writes: each row's word, then its document.
std::string expectedLines(const IndexTables& tables) {
  std::string text;
  for (std::int32_t i = 1; i <= tables.entryCount(); ++i) {
    text += std::string(tables.entryWord(i)) + "\r\n";
    text += std::to_string(tables.entryDocument(i)) + "\r\n";
  }
  return text;
}

TEST(RowLines, PiecesMadeOnManyThreadsGiveTheLinesOfOnePass) {
  struct Case {
    const char* name;
    std::int32_t rows;
    std::int32_t rowsPerDocument;   // a document every this many rows...
    std::int32_t documentsSkipped;  // ...and this many without rows before it
  };
  const Case cases[] = {
      {"no rows", 0, 1, 0},
      {"one row", 1, 1, 0},
      {"one piece", 1'000, 7, 1},
      {"many pieces, a document each row", 300'000, 1, 0},
      {"many pieces, documents across pieces, some without rows", 400'000, 50'001, 3},
      {"many pieces, one document", 200'000, 200'000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexTables tables;
    std::int32_t document = 1;
    for (std::int32_t row = 0; row < c.rows; ++row) {
      if (row > 0 && row % c.rowsPerDocument == 0) document += 1 + c.documentsSkipped;
      const std::string word = "W" + std::to_string(row % 5'003) + std::string(row % 23, 'Q');
      ASSERT_TRUE(tables.appendLoadedEntry(word, document));
    }
    ASSERT_TRUE(tables.finishLoadedRows(document + 2));
    std::string text;
    int pieces = 0;
    writeRowLines(tables, [&](std::string_view piece) {
      text += piece;
      ++pieces;
    });
    EXPECT_TRUE(text == expectedLines(tables)) << "the lines differ";
    if (c.rows > 100'000) {
      EXPECT_GT(pieces, 4);
    }
  }
}

}  // namespace
}  // namespace quillonet
