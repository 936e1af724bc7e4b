// What the walk leaves out: the gitignore patterns one by one, then whole trees with
// nested .gitignore and .ignore files, hidden files and the user's patterns, built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ignore_patterns.h"
#include "core/index_build.h"
#include "core/scope_rules.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

// Each path is given relative to the directory that holds the patterns. kNoMatch and kTakenBack
// are kept apart: the first leaves the decision to other patterns, the second overrules an earlier
// exclusion.
TEST(IgnorePatterns, MatchAsGitignoreSays) {
  using Verdict = IgnorePatterns::Verdict;
  struct Row {
    const char* patterns;
    const char* path;
    bool directory;
    Verdict verdict;
  };
  const Row rows[] = {
      {"*.log", "a.log", false, Verdict::kLeftOut},
      {"*.log", "deep/down/a.log", false, Verdict::kLeftOut},
      {"*.log", "a.logx", false, Verdict::kNoMatch},
      {"*.log\n!keep.log", "x/keep.log", false, Verdict::kTakenBack},
      {"!keep.log\n*.log", "keep.log", false, Verdict::kLeftOut},
      {"/top.txt", "top.txt", false, Verdict::kLeftOut},
      {"/top.txt", "sub/top.txt", false, Verdict::kNoMatch},
      {"build/", "build", true, Verdict::kLeftOut},
      {"build/", "build", false, Verdict::kNoMatch},
      {"build/", "src/build", true, Verdict::kLeftOut},
      {"doc/*.txt", "doc/a.txt", false, Verdict::kLeftOut},
      {"doc/*.txt", "doc/sub/a.txt", false, Verdict::kNoMatch},
      {"doc/*.txt", "x/doc/a.txt", false, Verdict::kNoMatch},
      {"**/cache", "cache", true, Verdict::kLeftOut},
      {"**/cache", "a/b/cache", false, Verdict::kLeftOut},
      {"a/**/b", "a/b", false, Verdict::kLeftOut},
      {"a/**/b", "a/x/y/b", false, Verdict::kLeftOut},
      {"a/**/b", "a/xb", false, Verdict::kNoMatch},
      {"out/**", "out/x/y.txt", false, Verdict::kLeftOut},
      {"f?o.[ch]", "fzo.c", false, Verdict::kLeftOut},
      {"f?o.[ch]", "fzo.o", false, Verdict::kNoMatch},
      {"[!a]*.txt", "a1.txt", false, Verdict::kNoMatch},
      {"[a-c]*.txt", "b1.txt", false, Verdict::kLeftOut},
      {"# a comment\n\n   ", "# a comment", false, Verdict::kNoMatch},
      {"\\#hash", "#hash", false, Verdict::kLeftOut},
      {"\\!bang", "!bang", false, Verdict::kLeftOut},
      {"trailing.txt   ", "trailing.txt", false, Verdict::kLeftOut},
      {"crlf.txt\r\nother", "crlf.txt", false, Verdict::kLeftOut},
      {"a*", "a/b", false, Verdict::kNoMatch},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.patterns) + " | " + row.path);
    // A fresh object for each row, since lines added for an earlier row could otherwise decide
    // this one.
    IgnorePatterns patterns;
    patterns.addLines(row.patterns);
    EXPECT_EQ(patterns.verdict(row.path, row.directory), row.verdict);
  }
}

// The documents a build of docs/ indexes, relative to docs/, sorted.
std::vector<std::string> indexed(const TempDir& dir, Compatibility compatibility,
                                 const IndexScope& scope, std::int32_t threads) {
  // Each call builds into a new store, so no document of an earlier build can turn up in the
  // result.
  TestProgram test(StoreCapacities::large(), compatibility);
  test.program.buildThreads = threads;
  test.program.programDirectory = dir.file("program");
  test.store.setIndexedDirectory(dir.file("docs"));
  BuildRequest request;
  request.scope = scope;
  // The rows carry a folder with an empty path, filled in here. A scope without folders is passed
  // on as it is, and front() must not be called on it.
  if (!request.scope.folders.empty()) request.scope.folders.front().path = dir.file("docs");
  // ASSERT_EQ cannot be used in a function that returns a value, so a failed build is reported and
  // the list is still returned.
  EXPECT_EQ(buildIndex(test.program, test.progress, request), BuildOutcome::Finished);
  std::vector<std::string> paths;
  for (std::int32_t d = 1; d <= test.store.documentCount(); ++d)
    paths.emplace_back(test.store.documentPath(d).substr(dir.file("docs/").size()));
  // Sorting makes the result independent of the order in which documents were numbered, which the
  // expected lists do not state.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The files below docs/ that ScopeRules, asked of each path out of any walk, does not leave
// out, relative to docs/, sorted.
std::vector<std::string> takenByRules(const TempDir& dir, IndexScope scope) {
  // The scope is a copy, so its folders can be replaced without touching the caller's row.
  scope.folders = {{dir.file("docs"), true}};
  const ScopeRules rules(scope);
  std::vector<std::string> paths;
  // This iterator enters hidden and ignored directories too, so the rules must reject
  // build/out.txt from its path alone, without a walk having stopped at build.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("docs")))
    if (entry.is_regular_file() && !rules.leftOut(entry.path().string(), false))
      paths.push_back(entry.path().string().substr(dir.file("docs/").size()));
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(WalkExclusions, LeaveOutWhatTheTreeAndTheUserSay) {
  TempDir dir;
  // The program's own lists lie beside docs/, not in it, so they never count as documents.
  dir.write("program/no_index_words.txt", "10\r\n\r\n\r\n\r\n\r\n\r\n");
  dir.write("program/file_extensions_for_index.txt",
            "10\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n*.*\r\n");
  // Left empty on purpose: its presence makes the .gitignore files count, and the plain remove()
  // near the end fails on a directory with content.
  dir.mkdir("docs/.git");
  dir.write("docs/.gitignore", "*.log\nbuild/\n/top.txt\n");
  dir.write("docs/a.txt", "kept");
  dir.write("docs/a.log", "ignored");
  dir.write("docs/top.txt", "anchored away");
  dir.write("docs/.hidden.txt", "hidden");
  dir.write("docs/.config/in.txt", "in a hidden directory");
  dir.write("docs/build/out.txt", "in an ignored directory");
  dir.write("docs/sub/top.txt", "not anchored here");
  // The nested file overrules "*.log" from the directory above, but only below sub/: sub/keep.log
  // comes back while a.log stays out.
  dir.write("docs/sub/.gitignore", "!keep.log\n");
  dir.write("docs/sub/keep.log", "taken back below");
  dir.write("docs/sub/.ignore", "secret.txt\n");
  dir.write("docs/sub/secret.txt", "left out by .ignore");
  dir.write("docs/sub/notes.md", "mine to leave out");
  // The classic walk takes hidden files but enters no hidden directory.
  const std::vector<std::string> classic = {".gitignore",     ".hidden.txt",   "a.log",
                                            "a.txt",          "build/out.txt", "sub/.gitignore",
                                            "sub/.ignore",    "sub/keep.log",  "sub/notes.md",
                                            "sub/secret.txt", "sub/top.txt",   "top.txt"};
  std::vector<std::string> everything = classic;
  // ".config" sorts before ".gitignore", so inserting at the front keeps the list in the order
  // that indexed() returns.
  everything.insert(everything.begin(), ".config/in.txt");
  struct Row {
    const char* name;
    Compatibility compatibility;
    IndexScope scope;
    std::vector<std::string> documents;
  };
  // The scope's middle flag switches off the hidden-file and ignore-file rules, but not the user's
  // patterns. With it set, "*.log" from the user removes sub/keep.log as well, because the
  // "!keep.log" in sub/.gitignore is no longer heard. "/sub/top.txt" is anchored at docs/.
  const Row rows[] = {
      {"by default", testing::kLarge, {}, {"a.txt", "sub/keep.log", "sub/notes.md", "sub/top.txt"}},
      {"the user's patterns too",
       testing::kLarge,
       {{{"", true}}, false, {"*.md", "/sub/top.txt"}},
       {"a.txt", "sub/keep.log"}},
      {"everything", testing::kLarge, {{{"", true}}, true, {}}, everything},
      {"everything but the user's",
       testing::kLarge,
       {{{"", true}}, true, {"*.log"}},
       {".config/in.txt", ".gitignore", ".hidden.txt", "a.txt", "build/out.txt", "sub/.gitignore",
        "sub/.ignore", "sub/notes.md", "sub/secret.txt", "sub/top.txt", "top.txt"}},
      {"the classic walk takes everything but hidden directories", testing::kClassic, {}, classic},
  };
  for (const Row& row : rows) {
    // One thread and three must give the same documents.
    for (const std::int32_t threads : {1, 3}) {
      SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(threads) + " threads");
      EXPECT_EQ(indexed(dir, row.compatibility, row.scope, threads), row.documents);
    }
    // The watch asks the same rules of each changed path.
    if (!row.compatibility.classicCapacity) {
      // The row's name is added by hand because the trace above ended with the inner loop.
      EXPECT_EQ(takenByRules(dir, row.scope), row.documents) << row.name;
    }
  }
  // Outside a git repository the .gitignore files count for nothing; .ignore still does.
  std::filesystem::remove(dir.file("docs/.git"));
  // a.log, top.txt and build/out.txt return, while sub/secret.txt stays out through .ignore and
  // the hidden files stay out as before.
  const std::vector<std::string> outside = {
      "a.log", "a.txt", "build/out.txt", "sub/keep.log", "sub/notes.md", "sub/top.txt", "top.txt"};
  EXPECT_EQ(indexed(dir, testing::kLarge, {}, 3), outside);
  EXPECT_EQ(takenByRules(dir, {}), outside);
}

}  // namespace
}  // namespace quillonet
