// The build on several threads against the build on one: over generated trees, with
// tables large and small, both must leave the same rows, documents, status texts,
// messages and report (problems in order, words refused, documents left out), and save
// byte-identical index files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "core/document_pipeline.h"
#include "core/index_build.h"
#include "persistence/index_file.h"
#include "testing/failing_reads.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::FailingReads;
using testing::TempDir;
using testing::TestProgram;

std::string listFile(int freeLines, const std::vector<std::string>& entries) {
  std::string text = "10\r\n";
  for (int i = 0; i < freeLines; ++i) text += "free line\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

// A tree of directories and documents, the same for the same `draw`: words short and long, stop
// words, 8-bit letters, full stops inside words, words cut by block ends, a document
// with more than 20,000 distinct words, a .WPD header, and entries that are no
// documents or cannot be opened.
class GeneratedTree {
 public:
  GeneratedTree(const TempDir& dir, std::uint32_t draw) : m_dir(dir), m_rng(draw) {
    for (int i = 0; i < 400; ++i) m_vocabulary.push_back(word());
    m_vocabulary.insert(m_vocabulary.end(), {"the", "and", "for", "ab", "x", "Über", "k\xf6ln",
                                             "e.g.", "3.14", std::string(40, 'q')});
    directory("docs", 0);
  }

 private:
  std::string word() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::size_t length = 1 + m_rng() % 12;
    std::string w;
    for (std::size_t i = 0; i < length; ++i) w += kLetters[m_rng() % (sizeof kLetters - 1)];
    return w;
  }

  std::string text(std::size_t words) {
    static const char* kSeparators[] = {" ", " ", "\r\n", ", ", ".", "\t", "-", "\x1f", "  "};
    std::string t;
    for (std::size_t i = 0; i < words; ++i) {
      t += m_vocabulary[m_rng() % m_vocabulary.size()];
      t += kSeparators[m_rng() % std::size(kSeparators)];
    }
    return t;
  }

  void directory(const std::string& relative, int depth) {
    m_dir.mkdir(relative);
    const int files = static_cast<int>(m_rng() % 14);
    static const char* kExtensions[] = {".txt", ".txt", ".md", ".TXT", ".wpd", ".dat"};
    for (int f = 0; f < files; ++f) {
      const std::string name = relative + "/f" + std::to_string(f) + "_" + word() +
                               kExtensions[m_rng() % std::size(kExtensions)];
      const std::size_t kind = m_rng() % 10;
      std::size_t words = kind < 2 ? 0 : kind < 8 ? m_rng() % 600 : 2'000 + m_rng() % 6'000;
      m_dir.write(name, text(words));
    }
    if (depth == 0) {
      // More than 20,000 distinct words, then repeats of them.
      std::string many;
      for (int i = 0; i < 21'000; ++i) many += "w" + std::to_string(i) + " ";
      for (int i = 0; i < 3'000; ++i) many += "w" + std::to_string(i * 7) + " ";
      m_dir.write(relative + "/many.txt", many);
      // A name in UTF-8, and a text in UTF-16 with its byte-order mark.
      m_dir.write(relative + "/na\xc3\xafve.txt", text(50));
      m_dir.write(relative + "/wide.txt", std::string("\xff\xfeh\0i\0 \0t\0h\0e\0r\0e\0", 18));
      // A path longer than the classic 250 characters.
      m_dir.write(relative + "/" + std::string(200, 'p') + "/" + std::string(70, 'n') + ".txt",
                  text(40));
      // Entries that pass the attribute test but cannot be opened, and one that does not.
      const std::string base = m_dir.path() + "/" + relative;
      std::filesystem::create_directory_symlink(base, base + "/loop.txt");
      std::filesystem::create_symlink("/dev/null", base + "/null.txt");
      std::filesystem::create_symlink(base + "/missing", base + "/gone.txt");
    }
    if (depth < 3) {
      const int subdirectories = static_cast<int>(m_rng() % 4);
      for (int d = 0; d < subdirectories; ++d)
        directory(relative + "/d" + std::to_string(d) + word(), depth + 1);
    }
  }

  const TempDir& m_dir;
  std::mt19937 m_rng;
  std::vector<std::string> m_vocabulary;
};

struct Outcome {
  std::vector<std::string> rows;  // word and document of each row, in order
  std::vector<std::string> documents;
  std::vector<std::string> messages;
  std::vector<std::string> problems;  // the build's report: path and reason, in order
  std::int64_t wordsRefused = 0;
  std::int64_t documentsLeftOut = 0;
  std::vector<std::string> statusTexts;
  std::string indexFile;
};

Outcome buildWith(const TempDir& dir, StoreCapacities capacities, Compatibility compatibility,
                  std::int32_t threads, const std::string& indexName) {
  TestProgram test(capacities, compatibility);
  test.program.programDirectory = dir.file("program");
  test.program.buildThreads = threads;
  test.store.setIndexedDirectory(dir.file("docs"));
  buildIndex(test.program, test.views);
  Outcome outcome;
  for (std::int32_t i = 1; i <= test.store.entryCount(); ++i) {
    outcome.rows.push_back(std::string(test.store.entryWord(i)) + " " +
                           std::to_string(test.store.entryDocument(i)));
  }
  for (std::int32_t d = 1; d <= test.store.documentCount(); ++d)
    outcome.documents.emplace_back(test.store.documentPath(d));
  for (const Message& m : test.dialog.shown) outcome.messages.push_back(m.line1 + " | " + m.line2);
  for (const BuildProblem& p : test.program.buildReport.problems())
    outcome.problems.push_back(p.path + " | " + p.reason);
  outcome.wordsRefused = test.program.buildReport.wordsRefused();
  outcome.documentsLeftOut = test.program.buildReport.documentsLeftOut();
  outcome.statusTexts = test.buildDialog.statusHistory;
  const std::string index = dir.file(indexName);
  EXPECT_TRUE(saveIndexFile(test.program, test.views, index));
  outcome.indexFile = testing::readFile(index);
  return outcome;
}

TEST(ParallelBuild, GivesWhatTheBuildOnOneThreadGives) {
  struct Case {
    const char* name;
    StoreCapacities capacities;
    Compatibility compatibility;
    bool fills;  // the word table fills
  };
  const StoreCapacities large = StoreCapacities::large();
  const Case cases[] = {
      {"classic tables", StoreCapacities::classic(), testing::kClassic, false},
      {"large tables", large, testing::kLarge, false},
      // The word table fills in the middle of a document, more than once per tree.
      {"small word table", {3'000, 1'000, 100}, testing::kClassic, true},
      {"small word table, whole paths",
       {3'000, 1'000, 100, large.pathLength, large.directoryLength},
       testing::kLarge,
       true},
      {"word table that fills in the 20,000-word document",
       {25'000, 1'000, 100},
       testing::kClassic,
       true},
      {"small document table", {1'000'000, 12, 100}, testing::kClassic, false},
  };
  for (std::uint32_t draw : {1u, 2u, 3u}) {
    TempDir dir;
    dir.write("program/no_index_words.txt", listFile(5, {"THE", "AND", "FOR"}));
    dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT", "*.MD", "*.WPD"}));
    GeneratedTree tree(dir, draw);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", tree " + std::to_string(draw));
      const Outcome one = buildWith(dir, c.capacities, c.compatibility, 1, "one.qlx");
      ASSERT_FALSE(one.documents.empty());
      ASSERT_FALSE(one.problems.empty());
      EXPECT_EQ(one.wordsRefused > 0, c.fills);
      for (std::int32_t threads : {2, 5}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Outcome many = buildWith(dir, c.capacities, c.compatibility, threads, "many.qlx");
        EXPECT_EQ(many.rows, one.rows);
        EXPECT_EQ(many.documents, one.documents);
        EXPECT_EQ(many.messages, one.messages);
        EXPECT_EQ(many.problems, one.problems);
        EXPECT_EQ(many.wordsRefused, one.wordsRefused);
        EXPECT_EQ(many.documentsLeftOut, one.documentsLeftOut);
        EXPECT_EQ(many.statusTexts, one.statusTexts);
        EXPECT_TRUE(many.indexFile == one.indexFile) << "the index files differ";
      }
    }
  }
}

// Trees the generated ones never make: the slots of the readers ahead come round again
// after the word table filled, or a document's reads fail at its start or further in.
// The build on one thread reports what each row says; on more threads it gives the same,
// down to the index file.
TEST(ParallelBuild, RingsComingRoundAndFailingReadsGiveWhatOneThreadGives) {
  // A document that fills the word table, entries that cannot be opened after it, and
  // more one-document directories than the slots of eight readers.
  const auto ringTree = [](const TempDir& dir) {
    std::string fill;
    for (int i = 0; i < 60'000; ++i) fill += "w" + std::to_string(i % 3'000) + " ";
    dir.write("docs/fill.txt", fill);
    dir.mkdir("docs/links");
    for (const char* name : {"null1.txt", "null2.txt", "null3.txt"})
      std::filesystem::create_symlink("/dev/null", dir.file("docs/links/") + name);
    for (int i = 0; i < 400; ++i)
      dir.write("docs/links/after/d" + std::to_string(i) + "/one.txt", "a readable text\r\n");
  };
  // A document between two others; its words run past the first 64 KiB.
  const auto failingTree = [](const std::string& word) {
    return [word](const TempDir& dir) {
      dir.write("docs/before.txt", "before the failing one");
      std::string text;
      for (int i = 0; i < 20'000; ++i) text += word + std::to_string(i) + " ";
      dir.write("docs/failing.txt", text);
      dir.write("docs/after.txt", "after the failing one");
    };
  };
  const std::string denied = " | Error 5: file access denied";
  const std::string readError = "docs/failing.txt | Error 100: Disk read error";
  const StoreCapacities large = StoreCapacities::large();
  const Compatibility rawDocuments{.classicCapacity = false, .rawDocuments = true};
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> tree;
    StoreCapacities capacities;
    Compatibility compatibility;
    off_t failsFrom;  // of docs/failing.txt, when there is one
    // The build on one thread: its documents, and its problems by relative path, sorted.
    std::size_t documents;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"the ring comes round after the word table filled",
       ringTree,
       {2'000, 10'000, 100},
       testing::kLarge,
       0,
       401,
       {"docs/links/null1.txt" + denied, "docs/links/null2.txt" + denied,
        "docs/links/null3.txt" + denied}},
      {"the first read fails", failingTree("word"), large, testing::kLarge, 0, 2, {readError}},
      {"a read after the first 64 KiB fails",
       failingTree("word"),
       large,
       testing::kLarge,
       100'000,
       2,
       {readError}},
      {"a read of UTF-8 text within its first 64 KiB fails",
       failingTree("k\xc3\xb6ln"),
       large,
       testing::kLarge,
       30'000,
       2,
       {readError}},
      {"a read of a document read byte for byte fails further in",
       failingTree("word"),
       large,
       rawDocuments,
       100'000,
       2,
       {readError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("program/no_index_words.txt", listFile(5, {"THE"}));
    dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT"}));
    c.tree(dir);
    std::optional<FailingReads> failing;
    if (std::filesystem::exists(dir.file("docs/failing.txt")))
      failing.emplace(dir.file("docs/failing.txt"), c.failsFrom);
    const Outcome one = buildWith(dir, c.capacities, c.compatibility, 1, "one.qlx");
    EXPECT_EQ(one.documents.size(), c.documents);
    std::vector<std::string> problems;
    for (const std::string& problem : one.problems)
      problems.push_back(problem.substr(dir.path().size() + 1));
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems, c.problems);
    for (std::int32_t threads : {2, 3, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const Outcome many = buildWith(dir, c.capacities, c.compatibility, threads, "many.qlx");
      EXPECT_EQ(many.rows, one.rows);
      EXPECT_EQ(many.documents, one.documents);
      EXPECT_EQ(many.messages, one.messages);
      EXPECT_EQ(many.problems, one.problems);
      EXPECT_EQ(many.wordsRefused, one.wordsRefused);
      EXPECT_EQ(many.statusTexts, one.statusTexts);
      EXPECT_TRUE(many.indexFile == one.indexFile) << "the index files differ";
    }
  }
}

TEST(ParallelBuild, ADocumentTooLargeToReadAheadIsReadByTheBuildItself) {
  // Its words, at four bytes each, take more than a reader may hold for one document
  // (kPreparedBytesMax): the readers give it up and the build reads it itself in its
  // turn of the walk.
  TempDir dir;
  dir.write("program/no_index_words.txt", listFile(5, {"THE"}));
  dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT"}));
  dir.write("docs/a.txt", "before the large one");
  std::string large;
  const std::size_t words = kPreparedBytesMax / 4 + 100'000;
  for (std::size_t i = 0; i < words; ++i) large += "w" + std::to_string(100 + i % 50'000) + " ";
  dir.write("docs/b.txt", large);
  dir.write("docs/c.txt", "after the large one");
  const StoreCapacities capacities = StoreCapacities::large();
  const Outcome one = buildWith(dir, capacities, testing::kLarge, 1, "one.qlx");
  ASSERT_EQ(one.documents.size(), 3u);
  EXPECT_EQ(one.rows.size(), 3 + words + 3) << "every word of each document is in";
  const Outcome many = buildWith(dir, capacities, testing::kLarge, 3, "many.qlx");
  EXPECT_EQ(many.rows, one.rows);
  EXPECT_EQ(many.documents, one.documents);
  EXPECT_EQ(many.statusTexts, one.statusTexts);
  EXPECT_TRUE(many.indexFile == one.indexFile) << "the index files differ";
}

}  // namespace
}  // namespace quillonet
