// The quick view reads a document as the build does, through the document reader, and
// converts or extracts it once for the selected document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/quick_view_command.h"
#include "query/quick_view.h"
#include "state/viewed_document.h"
#include "support/fold_upper.h"
#include "testing/failing_reads.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

bool memoHas(const std::vector<std::string>& memo, const std::string& text) {
  return std::any_of(memo.begin(), memo.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

struct ViewedUtf8 : ::testing::Test {
  void SetUp() override {
    path = dir.write("note.txt", "first line\rsaw K\xC3\xB6nig there\r");
    t.mainWindow.results = {path};
    t.program.queryWords.words[0] = foldUpper("K\xF6nig");
    t.program.queryWords.count = 1;
  }
  TempDir dir;
  TestProgram t;
  std::string path;
};

TEST_F(ViewedUtf8, ShowsTheConvertedTextOrTheRawBytesWithTheSwitch) {
  showQuickView(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "saw K\xF6nig there"));

  t.program.compatibility.rawDocuments = true;
  t.program.viewedDocument->forget();
  showQuickView(t.program, t.views);
  // Read byte for byte the word is "K" and "NIG": no occurrence of "König".
  EXPECT_FALSE(memoHas(t.mainWindow.memo, "K\xF6nig"));
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "no more matches found in document"));
}

TEST_F(ViewedUtf8, ConvertsOncePerSelectionNotPerStep) {
  showSelectedDocument(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "saw K\xF6nig there"));
  // Stepping through the occurrences reads the kept text, not the file again...
  dir.write("note.txt", "gone \xC3\xA4\r");
  t.program.hitNumber = 1;
  showQuickView(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "saw K\xF6nig there"));
  // ...and a click in the result list reads it afresh.
  showSelectedDocument(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "no more matches found in document"));
}

TEST(ViewedUnreadDocument, SaysWhyAndIsReadAgainOnlyOnceItsFileChanged) {
  namespace fs = std::filesystem;
  const TempDir dir;
  TestProgram t;
  const std::string letter = testing::readFile(std::string(QUILLONET_FIXTURE_DIR) + "/letter.pdf");
  // The header and nothing poppler can load, as long as the letter.
  const std::string path =
      dir.write("letter.pdf", "%PDF-1.4\n" + std::string(letter.size() - 9, 'x'));
  const fs::file_time_type written = fs::last_write_time(path);
  const std::string other = dir.write("other.txt", "a lighthouse\r");
  t.mainWindow.results = {path, other};
  t.mainWindow.selected = 0;
  t.program.queryWords.words[0] = foldUpper("lighthouse");
  t.program.queryWords.count = 1;

  showSelectedDocument(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, " could not be read: damaged or truncated."));
  EXPECT_TRUE(memoHas(t.mainWindow.memo, path + ","));
  EXPECT_EQ(showQuickView(t.program, t.views), QuickViewResult::UnreadDocument);

  // The same file, unchanged: a click does not read it again (what the reader said is
  // kept with what identifies the file), also after another document was shown...
  EXPECT_EQ(t.program.viewedDocument->unread.count(path), 1u);
  showSelectedDocument(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "could not be read"));
  t.mainWindow.selected = 1;
  showSelectedDocument(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "a lighthouse"));
  t.mainWindow.selected = 0;
  showSelectedDocument(t.program, t.views);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "could not be read"));
  // ...nor when read byte for byte, as no reader takes the document apart then.
  t.program.compatibility.rawDocuments = true;
  showSelectedDocument(t.program, t.views);
  EXPECT_FALSE(memoHas(t.mainWindow.memo, "could not be read"));
  t.program.compatibility.rawDocuments = false;
  // ...but once the file has changed, the next click or step reads it afresh: also when
  // it was written again to the same size and its time put back.
  dir.write("letter.pdf", letter);
  fs::last_write_time(path, written);
  EXPECT_EQ(showQuickView(t.program, t.views), QuickViewResult::Stretch);
  EXPECT_TRUE(memoHas(t.mainWindow.memo, "Portable letter from the lighthouse keeper"));
}

TEST(ViewedDocumentThatCannotBeRead, SaysSoInsteadOfAShortText) {
  // The occurrence lies beyond the first 64 KiB, its stretch reaches 800 bytes further.
  const std::string text =
      std::string(100'000, ' ') + "a lighthouse keeper" + std::string(2'000, ' ');
  const struct {
    const char* name;
    off_t failsFrom;
  } rows[] = {
      {"the first read fails", 0},
      {"a read before the occurrence fails", 70'000},
      {"a read within the stretch after the occurrence fails", 100'100},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TempDir dir;
    TestProgram t;
    const std::string path = dir.write("keeper.txt", text);
    t.mainWindow.results = {path};
    t.program.queryWords.words[0] = foldUpper("lighthouse");
    t.program.queryWords.count = 1;
    const testing::FailingReads failing(path, row.failsFrom);
    EXPECT_EQ(showQuickView(t.program, t.views), QuickViewResult::UnreadDocument);
    EXPECT_TRUE(memoHas(t.mainWindow.memo, path + ","));
    EXPECT_TRUE(memoHas(t.mainWindow.memo, " could not be read: Error 100: Disk read error."));
    EXPECT_FALSE(memoHas(t.mainWindow.memo, "lighthouse"));
  }
}

}  // namespace
}  // namespace quillonet
