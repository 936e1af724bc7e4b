// The loader against a plain reading of the same files through the LineFile, line by
// line as the format is described: readLine for the texts and the numbers, which are
// read as a signed decimal with blanks around it.
// On sound files of every shape both must leave the same store.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/line_file.h"
#include "support/fold_upper.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

// The common form in which both readings are compared. The documents count is not compared by
// itself, but a differing one would show as paths of different length.
struct Loaded {
  std::int32_t entries = 0;
  std::int32_t documents = 0;
  std::string directory, time;
  bool enabled = false;
  std::vector<std::string> words;
  std::vector<std::int32_t> numbers;
  std::vector<std::string> paths;
  bool operator==(const Loaded&) const = default;
};

std::int32_t numberOf(std::string_view line) {
  // stol skips leading blanks and stops at the first character after the digits, so " 3 " gives 3;
  // a line without a number throws and fails the test.
  return static_cast<std::int32_t>(std::stol(std::string(line)));
}

Loaded plainRead(const std::string& path) {
  PendingIoError error;
  LineFile file(error);
  file.assign(path);
  file.openForReading();
  Loaded l;
  // The version line is read and its text dropped. The skipLine after each readLine drops what is
  // left of a line longer than the limit and moves on to the next line.
  file.readLine(250);
  file.skipLine();
  l.entries = numberOf(file.readLine(250));
  file.skipLine();
  l.documents = numberOf(file.readLine(250));
  file.skipLine();
  l.directory = std::string(file.readLine(250));
  file.skipLine();
  l.time = std::string(file.readLine(250));
  file.skipLine();
  l.enabled = foldUpper(file.readLine(250)) == std::string_view("TRUE");
  file.skipLine();
  for (std::int32_t i = 0; i < l.entries; ++i) {
    l.words.emplace_back(file.readLine(30));
    file.skipLine();
    l.numbers.push_back(numberOf(file.readLine(250)));
    file.skipLine();
  }
  for (std::int32_t i = 0; i < l.documents; ++i) {
    l.paths.emplace_back(file.readLine(160));
    file.skipLine();
  }
  file.close();
  return l;
}

Loaded storeContent(const IndexStore& store) {
  Loaded l;
  l.entries = store.entryCount();
  l.documents = store.documentCount();
  l.directory = store.indexedDirectory();
  l.time = store.autoBuildTime.str();
  l.enabled = store.autoBuildEnabled;
  // Rows and documents are numbered from 1, so both loops include the count itself.
  for (std::int32_t i = 1; i <= store.entryCount(); ++i) {
    l.words.emplace_back(store.entryWord(i));
    l.numbers.push_back(store.entryDocument(i));
  }
  for (std::int32_t d = 1; d <= store.documentCount(); ++d)
    l.paths.emplace_back(store.documentPath(d));
  return l;
}

// A sound file: texts of any length and bytes (no CR, no byte 26), LFs inside lines,
// numbers with blanks around them, a switch line in any case.
std::string generatedFile(std::mt19937& rng, int entries, int documents) {
  auto text = [&](std::size_t longest) {
    std::string t;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(0, longest)(rng); n > 0; --n) {
      char c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
      // A CR inside a text would end its line early and shift all the lines after it.
      if (c == '\r' || c == 26) c = 'x';
      t += c;
    }
    return t;
  };
  std::string f =
      "10\r\n" + std::to_string(entries) + "\r\n " + std::to_string(documents) + " \r\n";
  f += text(300) + "\r\n" + text(20) + "\r\n";
  f += (rng() % 2 ? "true" : "FaLsE");
  f += "\r\n";
  // Document numbers start at 1, rise by at most one from row to row and stop at the document
  // count. A shape with rows therefore needs at least one document, or its rows would name one
  // that is not there.
  int document = 1;
  for (int e = 0; e < entries; ++e) {
    // Row 0 and each fiftieth after it may hold 200 bytes, the others 34, so that some words pass
    // the 30 characters kept and both readings must cut them alike.
    f += text(e % 50 == 0 ? 200 : 34) + "\r\n";
    if (document < documents && rng() % 4 == 0) ++document;
    f += (e % 3 == 0 ? "  " : "") + std::to_string(document) + (e % 5 == 0 ? "\t\r\n" : "\r\n");
  }
  // The last path ends in a lone CR, so a file with documents has no LF at its end.
  for (int d = 0; d < documents; ++d)
    f += text(d % 10 == 0 ? 400 : 60) + (d + 1 == documents ? "\r" : "\r\n");
  return f;
}

TEST(IndexFileDifferential, LoaderAndPlainReadingAgreeOnSoundFiles) {
  TempDir dir;
  std::mt19937 rng(11);
  // One program loads all the shapes in turn, so leftovers would show: the three paths of {0, 3}
  // must be gone once {1, 1} has loaded its one.
  TestProgram test;
  const struct {
    int entries, documents;
  } shapes[] = {{0, 0}, {0, 3}, {1, 1}, {5, 2}, {300, 40}, {20000, 900}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.entries) + " rows");
    const std::string path = dir.write("x.qlx", generatedFile(rng, shape.entries, shape.documents));
    ASSERT_TRUE(loadIndexFile(test.program, test.views, path)) << test.dialog.firstLines().back();
    const Loaded fast = storeContent(test.store);
    const Loaded plain = plainRead(path);
    EXPECT_EQ(fast.entries, plain.entries);
    EXPECT_EQ(fast.directory, plain.directory);
    EXPECT_EQ(fast.time, plain.time);
    EXPECT_EQ(fast.enabled, plain.enabled);
    EXPECT_EQ(fast.words, plain.words);
    EXPECT_EQ(fast.numbers, plain.numbers);
    EXPECT_EQ(fast.paths, plain.paths);
  }
}

}  // namespace
}  // namespace quillonet
