#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/terminal_views.h"
#include "state/index_store.h"

namespace quillonet::cli {
namespace {

// A stream in memory that is no terminal: the line is 80 columns wide.
class MemoryStream {
 public:
  MemoryStream() : m_file(std::tmpfile()) {}
  ~MemoryStream() { std::fclose(m_file); }
  std::FILE* get() { return m_file; }
  std::string text() {
    std::fflush(m_file);
    std::rewind(m_file);
    std::string all;
    for (int c; (c = std::fgetc(m_file)) != EOF;) all += static_cast<char>(c);
    return all;
  }

 private:
  std::FILE* m_file;
};

TEST(ProgressLine, SwitchedOffItWritesNothing) {
  MemoryStream stream;
  ProgressLine progress(stream.get(), false);
  progress.update(3, "/docs/a.txt");
  progress.clear();
  progress.finish("3 documents indexed in /docs");
  EXPECT_EQ(stream.text(), "");
}

TEST(ProgressLine, DrawsInPlaceAndComesBackAfterAClear) {
  MemoryStream stream;
  ProgressLine progress(stream.get(), true);
  progress.update(0, "/docs/a.txt");
  progress.clear();
  // Right after a message the line is drawn again at once, whatever the clock says.
  progress.update(1, "/docs/b.txt");
  progress.finish("2 documents indexed in /docs");
  EXPECT_EQ(stream.text(),
            "\r0 files indexed  /docs/a.txt\x1b[K"
            "\r\x1b[K"
            "\r1 files indexed  /docs/b.txt\x1b[K"
            "\r\x1b[K"
            "2 documents indexed in /docs\n");
}

TEST(ProgressLine, ALongPathShowsItsEndWithinTheLine) {
  MemoryStream stream;
  ProgressLine progress(stream.get(), true);
  // 200 characters, with a two-byte character and a line feed near the end.
  const std::string path = "/" + std::string(180, 'd') + "/K\xC3\xB6ln\n.txt";
  progress.update(7, path);
  const std::string head = "\r7 files indexed  ";
  const std::string text = stream.text();
  ASSERT_EQ(text.rfind(head, 0), 0u);
  const std::string shown = text.substr(head.size(), text.size() - head.size() - 3);
  // 80 columns less the head and one free column; the line feed shows as '?'.
  EXPECT_EQ(shown, "..." + std::string(79 - 17 - 13, 'd') + "/K\xC3\xB6ln?.txt");
}

TEST(TerminalBuildDialog, ShowsTheDocumentsSoFarAndThePathWithoutItsBlanks) {
  MemoryStream stream;
  ProgressLine progress(stream.get(), true);
  IndexStore store(StoreCapacities{10, 10, 10});
  for (int d = 1; d <= 4; ++d) store.registerDocument("/docs/" + std::to_string(d));
  TerminalBuildDialog dialog(store, progress, false);
  EXPECT_FALSE(dialog.includeSubdirectories());
  dialog.setStatusText("  /docs/e.txt");
  EXPECT_EQ(stream.text(), "\r4 files indexed  /docs/e.txt\x1b[K");
}

}  // namespace
}  // namespace quillonet::cli
