// The update against a fresh build of the same tree: after each kind of change to a
// generated tree, the index an update makes of the saved and loaded index of before must
// save the same bytes as the index a new build makes, and read only what changed.
#include "core/index_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/index_file_update.h"
#include "app/index_load_and_save.h"
#include "core/index_build.h"
#include "testing/failing_reads.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

std::string listFile(int freeLines, const std::vector<std::string>& entries) {
  std::string text = "10\r\n";
  for (int i = 0; i < freeLines; ++i) text += "free line\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

// Directories of a few documents each, the same for the same `draw`.
void generateTree(const TempDir& dir, std::uint32_t draw) {
  std::mt19937 rng(draw);
  const auto text = [&rng](std::size_t words) {
    std::string t;
    for (std::size_t i = 0; i < words; ++i) t += "w" + std::to_string(rng() % 300) + " ";
    return t;
  };
  for (const char* directory : {"docs", "docs/a", "docs/a/deep", "docs/b", "docs/moved"}) {
    for (int f = 0; f < 4; ++f) {
      const char* extension = f == 3 ? ".wpd" : ".txt";
      dir.write(std::string(directory) + "/f" + std::to_string(f) + extension, text(rng() % 200));
    }
  }
  dir.write("outside/d/come.txt", "words that come into the tree");
  dir.write("docs/empty.txt", "");
  // Enough words that an update in place merges the dictionary in more than one piece.
  std::string many;
  for (int i = 0; i < 36'000; ++i) many += "m" + std::to_string(i) + " ";
  dir.write("docs/b/many.txt", many);
}

// A file's time of last change put back to what it was.
void keepModifiedTime(const std::string& path, const std::function<void()>& change) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  change();
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Every document is read again.
constexpr std::int32_t kAll = -1;

struct Change {
  const char* name;
  std::function<void(const TempDir&)> apply;
  // The documents the update reads (kAll: all of them).
  std::int32_t read;
};

const std::vector<Change>& changes() {
  namespace fs = std::filesystem;
  static const std::vector<Change> kChanges = {
      {"nothing", [](const TempDir&) {}, 0},
      // Its words fall before, among and after the words of the other documents.
      {"create",
       [](const TempDir& d) { d.write("docs/a/new.txt", "a new file arrives m17000zz m35999b"); },
       1},
      {"append",
       [](const TempDir& d) {
         std::ofstream(d.file("docs/a/f1.txt"), std::ios::app) << " appended zzappended";
       },
       1},
      {"truncate", [](const TempDir& d) { fs::resize_file(d.file("docs/b/f0.txt"), 7); }, 1},
      {"rewritten, same size, time put back",
       [](const TempDir& d) {
         const std::string path = d.file("docs/b/f2.txt");
         keepModifiedTime(path, [&] {
           std::string bytes = testing::readFile(path);
           bytes.replace(0, 4, "zzzq");
           std::ofstream(path, std::ios::binary | std::ios::in) << bytes;
         });
       },
       1},
      {"delete", [](const TempDir& d) { fs::remove(d.file("docs/a/f2.txt")); }, 0},
      {"rename",
       [](const TempDir& d) { fs::rename(d.file("docs/a/f0.txt"), d.file("docs/a/renamed.txt")); },
       1},
      {"directory moved out",
       [](const TempDir& d) { fs::rename(d.file("docs/moved"), d.file("outside/moved")); }, 0},
      {"directory moved in",
       [](const TempDir& d) { fs::rename(d.file("outside/d"), d.file("docs/b/came")); }, 1},
      {"mode changed",
       [](const TempDir& d) { fs::permissions(d.file("docs/f1.txt"), fs::perms::none); }, 1},
      {"an editor's save: a temporary file renamed over it",
       [](const TempDir& d) {
         d.write("docs/a/deep/.f3.swp", "the editor's new text");
         fs::rename(d.file("docs/a/deep/.f3.swp"), d.file("docs/a/deep/f1.txt"));
       },
       1},
      // Rows shaped by other stop words are kept by no update.
      {"the stop words changed",
       [](const TempDir& d) {
         d.write("program/no_index_words.txt", listFile(5, {"W1", "W3", "TREE"}));
       },
       kAll},
      {"a file replaced by a directory",
       [](const TempDir& d) {
         fs::remove(d.file("docs/b/f1.txt"));
         d.write("docs/b/f1.txt/inner.txt", "inside a directory now");
       },
       1},
  };
  return kChanges;
}

enum class Made { kBuilt, kUpdatedLoaded, kUpdatedInPlace };

// The index made of docs/ by a build, or by an update of the index saved in `before`:
// loaded and saved, or of the file itself.
std::string indexOf(const TempDir& dir, std::int32_t threads, const std::string& before, Made made,
                    UpdateResult* update) {
  TestProgram test(StoreCapacities::large(), testing::kLarge);
  test.program.programDirectory = dir.file("program");
  test.program.buildThreads = threads;
  const std::string file = dir.file("made.qlx");
  if (made == Made::kUpdatedInPlace) {
    std::filesystem::copy_file(before, file, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(updateIndexFile(test.program, test.views, file, *update));
    EXPECT_EQ(test.store.entryCount(), 0);
    return testing::readFile(file);
  }
  if (made == Made::kUpdatedLoaded) {
    EXPECT_TRUE(loadIndexFile(test.program, test.views, before));
    const bool modifiedBefore = test.store.dataModified;
    *update = updateIndex(test.program, test.progress);
    EXPECT_EQ(update->outcome, BuildOutcome::Finished);
    // An update that found nothing changed leaves the index as it was loaded.
    if (!update->changed()) {
      EXPECT_EQ(test.store.dataModified, modifiedBefore);
    }
  } else {
    test.store.setIndexedDirectory(dir.file("docs"));
    EXPECT_EQ(buildIndex(test.program, test.progress), BuildOutcome::Finished);
  }
  EXPECT_TRUE(saveIndexFile(test.program, test.views, file));
  return testing::readFile(file);
}

TEST(IndexUpdate, GivesWhatAFreshBuildGivesAndReadsOnlyWhatChanged) {
  for (std::size_t row = 0; row < changes().size(); ++row) {
    const Change& change = changes()[row];
    // The build's own thread alone, or readers ahead of it, by turns.
    {
      const std::int32_t threads = row % 2 == 0 ? 4 : 1;
      SCOPED_TRACE(std::string(change.name) + ", " + std::to_string(threads) + " threads");
      TempDir dir;
      dir.write("program/no_index_words.txt", listFile(5, {"W1", "W2"}));
      dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT", "*.WPD"}));
      generateTree(dir, 7);
      const std::string before = dir.file("before.qlx");
      {
        TestProgram test(StoreCapacities::large(), testing::kLarge);
        test.program.programDirectory = dir.file("program");
        test.store.setIndexedDirectory(dir.file("docs"));
        ASSERT_EQ(buildIndex(test.program, test.progress), BuildOutcome::Finished);
        ASSERT_TRUE(saveIndexFile(test.program, test.views, before));
      }
      change.apply(dir);
      const std::string built = indexOf(dir, threads, before, Made::kBuilt, nullptr);
      for (const Made made : {Made::kUpdatedLoaded, Made::kUpdatedInPlace}) {
        SCOPED_TRACE(made == Made::kUpdatedLoaded ? "loaded" : "in place");
        UpdateResult update;
        EXPECT_TRUE(indexOf(dir, threads, before, made, &update) == built)
            << "the index files differ";
        EXPECT_EQ(update.wholeBuild, change.read == kAll);
        if (change.read == kAll) {
          EXPECT_EQ(update.counts.kept, 0);
        } else {
          EXPECT_EQ(update.counts.read, change.read);
        }
        EXPECT_EQ(update.changed(), change.read > 0 || update.counts.kept != update.counts.before);
      }
    }
  }
}

// A file gone between the walk that found it and its read is passed over without a word,
// as a build after it would never have met it.
TEST(IndexUpdate, AFileGoneBeforeItsReadIsPassedOverSilently) {
  TempDir dir;
  dir.write("program/no_index_words.txt", listFile(5, {}));
  dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT"}));
  dir.write("docs/a.txt", "stays here");
  const std::string gone = dir.write("docs/b.txt", "goes away");
  TestProgram test(StoreCapacities::large(), testing::kLarge);
  test.program.programDirectory = dir.file("program");
  test.program.buildThreads = 1;
  test.store.setIndexedDirectory(dir.file("docs"));
  // The build's own thread names each document before it reads it.
  test.buildDialog.onStatus = [&](std::string_view status) {
    if (status.ends_with("b.txt")) std::filesystem::remove(gone);
  };
  ASSERT_EQ(buildIndex(test.program, test.progress), BuildOutcome::Finished);
  EXPECT_TRUE(test.program.buildReport.empty());
  ASSERT_EQ(test.store.documentCount(), 1);
  EXPECT_EQ(test.store.documentPath(1), dir.file("docs/a.txt"));
}

// A folder that cannot be listed is named once in the report of each build and update that
// meets it, with why; one given through a file ("a.txt/sub") too. The classic walk passes
// over it without a word. Its documents are not in the index.
TEST(IndexUpdate, AFolderThatCannotBeListedIsReported) {
  struct Row {
    const char* name;
    bool classic;
    std::int32_t threads;
    const char* indexed;                // below the temporary directory
    const char* closed;                 // the folder whose listing fails, or nullptr
    std::vector<std::string> problems;  // "reason | folder below the temporary directory"
    std::vector<std::string> documents;
  };
  const std::vector<Row> rows = {
      {"a subfolder, the build's thread alone",
       false,
       1,
       "docs",
       "docs/closed",
       {"Error 5: file access denied | docs/closed"},
       {"docs/open/b.txt"}},
      {"a subfolder, readers ahead",
       false,
       4,
       "docs",
       "docs/closed",
       {"Error 5: file access denied | docs/closed"},
       {"docs/open/b.txt"}},
      {"the folder itself, through a file",
       false,
       4,
       "docs/open/b.txt/sub",
       nullptr,
       {"Error 3: path not found | docs/open/b.txt/sub"},
       {}},
      {"classic", true, 1, "docs", "docs/closed", {}, {"docs/open/b.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write("program/no_index_words.txt", listFile(5, {}));
    dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT"}));
    dir.write("docs/closed/a.txt", "behind a closed door");
    dir.write("docs/open/b.txt", "in the open");
    TestProgram test(row.classic ? StoreCapacities{} : StoreCapacities::large(),
                     row.classic ? testing::kClassic : testing::kLarge);
    test.program.programDirectory = dir.file("program");
    test.program.buildThreads = row.threads;
    test.store.setIndexedDirectory(dir.file(row.indexed));
    std::optional<testing::FailingDirectoryOpens> closed;
    if (row.closed != nullptr) closed.emplace(dir.file(row.closed));
    const auto below = [&dir](const std::string& path) {
      return path.substr(std::min(path.size(), dir.file("").size()));
    };
    for (const bool update : {false, true}) {
      SCOPED_TRACE(update ? "update" : "build");
      if (update) {
        EXPECT_EQ(updateIndex(test.program, test.progress).outcome, BuildOutcome::Finished);
      } else {
        ASSERT_EQ(buildIndex(test.program, test.progress), BuildOutcome::Finished);
      }
      std::vector<std::string> problems;
      for (const BuildProblem& p : test.program.buildReport.problems())
        problems.push_back(p.reason + " | " + below(p.path));
      EXPECT_EQ(problems, row.problems);
      std::vector<std::string> documents;
      for (std::int32_t d = 1; d <= test.store.documentCount(); ++d)
        documents.push_back(below(std::string(test.store.documentPath(d))));
      EXPECT_EQ(documents, row.documents);
    }
  }
}

// All the words of the store's rows.
std::vector<std::string> wordsOf(const IndexStore& store) {
  std::vector<std::string> words;
  for (std::int32_t i = 1; i <= store.entryCount(); ++i) words.emplace_back(store.entryWord(i));
  return words;
}

// A file that grows while it is read (a log) is read as far as it was when it was stamped;
// the next update sees that it changed and reads it again.
TEST(IndexUpdate, AFileThatGrowsWhileItIsReadIsReadAsFarAsItWas) {
  TempDir dir;
  dir.write("program/no_index_words.txt", listFile(5, {}));
  dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT"}));
  std::string words;
  for (int i = 0; i < 20'000; ++i) words += "word" + std::to_string(i) + " ";
  const std::string log = dir.write("docs/log.txt", words);
  TestProgram test(StoreCapacities::large(), testing::kLarge);
  test.program.programDirectory = dir.file("program");
  test.store.setIndexedDirectory(dir.file("docs"));
  for (const std::int32_t threads : {1, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    test.program.buildThreads = threads;
    std::ofstream(log, std::ios::trunc) << words;
    {
      testing::BlockedReads blocked(log);
      std::jthread grower([&] {
        while (!blocked.readWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ofstream(log, std::ios::app) << " zzgrown";
        blocked.release();
      });
      ASSERT_EQ(buildIndex(test.program, test.progress), BuildOutcome::Finished);
    }
    std::vector<std::string> found = wordsOf(test.store);
    EXPECT_EQ(std::count(found.begin(), found.end(), "word19999"), 1);
    EXPECT_EQ(std::count(found.begin(), found.end(), "zzgrown"), 0);
    const UpdateResult update = updateIndex(test.program, test.progress);
    EXPECT_EQ(update.counts.read, 1);
    found = wordsOf(test.store);
    EXPECT_EQ(std::count(found.begin(), found.end(), "zzgrown"), 1);
  }
}

}  // namespace
}  // namespace quillonet
