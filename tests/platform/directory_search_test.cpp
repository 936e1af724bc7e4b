/*
 * Covers the matching of names against a mask and the search that applies it to a real directory.
 * A search is started with a directory and mask in one string, then asked for entries until next
 * returns false. The order of entries is the system's, so results are sorted before they are
 * compared.
 */
#include "platform/directory_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using quillonet::testing::TempDir;

TEST(MatchesMask, WildcardsAndCaseFolding) {
  struct Row {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A ? takes exactly one character, so "?.C" refuses both "ab.c" and ".c". 0xe9 is 233 and folds
  // to 0xc9, while 0xfc is 252 and stays apart from 0xdc. The literals around those last two are
  // split because the letters B, b and e are hex digits and would be read as part of the escape.
  const Row rows[] = {
      {"*.TXT", "notes.txt", true},
      {"*.txt", "NOTES.TXT", true},
      {"*.TXT", "notes.txt.bak", false},
      {"*.TXT", "notes.tx", false},
      {"*.TXT", ".txt", true},
      {"*.HTM", "page.html", false},
      {"*.HTML", "page.htm", false},
      {"*.*", "README", true},  // a name without a dot has an empty extension
      {"*.*", "a.b.c", true},
      {"*.*", ".profile", true},
      {"READ*.*", "README", true},
      {"*.", "README", false},
      {"?.C", "a.c", true},
      {"?.C", "ab.c", false},
      {"?.C", ".c", false},
      {"A?C*", "abcdef", true},
      {"*A*B*", "xxaxxbxx", true},
      {"*A*B*", "xxbxxaxx", false},
      {"*", "anything", true},
      {"", "anything", false},
      {"REPORT.DOC", "Report.Doc", true},
      // Folding is that of the code page: 224..251 fold, 252..255 do not.
      {"\xc9T\xc9.TXT", "\xe9t\xe9.txt", true},
      {"\xdc"
       "BER.TXT",
       "\xfc"
       "ber.txt",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.name);
    EXPECT_EQ(matchesMask(row.pattern, row.name), row.matches);
  }
}

// A search that cannot start gives an empty list, the same as one that finds nothing. Attributes
// are added in the order found while the names are sorted afterwards, so the two line up by index
// only when there is a single entry.
std::vector<std::string> namesFound(const std::string& mask, SearchKinds kinds,
                                    std::vector<std::int32_t>* attributes = nullptr) {
  DirectorySearch search;
  std::vector<std::string> names;
  if (!search.start(mask, kinds)) return names;
  DirectoryEntry entry;
  while (search.next(entry)) {
    names.push_back(entry.name);
    if (attributes) attributes->push_back(entry.attributes);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Names with a leading dot count as hidden, except "." and "..", which stay in both kinds. The
// pipe is left out as a system entry, and the link to a directory is kept.
TEST(DirectorySearch, KindsLeaveOutHiddenAndSystemEntries) {
  TempDir dir;
  dir.write("a.txt", "a");
  dir.write(".hidden.txt", "h");
  dir.mkdir("sub");
  dir.mkdir(".dotdir");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  std::filesystem::create_directory_symlink(dir.file("sub"), dir.file("link"));

  EXPECT_EQ(namesFound(dir.path() + "/*.*", SearchKinds::NoHiddenNoSystem),
            (std::vector<std::string>{".", "..", "a.txt", "link", "sub"}));
  EXPECT_EQ(namesFound(dir.path() + "/*.*", SearchKinds::Everything),
            (std::vector<std::string>{".", "..", ".dotdir", ".hidden.txt", "a.txt", "link", "pipe",
                                      "sub"}));
  EXPECT_EQ(namesFound(dir.path() + "/*.TXT", SearchKinds::Everything),
            (std::vector<std::string>{".hidden.txt", "a.txt"}));
}

TEST(DirectorySearch, EntriesCarryTheirAttributes) {
  TempDir dir;
  dir.write("a.txt", "a");
  dir.mkdir("sub");
  std::filesystem::create_directory_symlink(dir.file("sub"), dir.file("link"));
  // The order is the system's; compare as sorted name=attributes pairs.
  DirectorySearch search;
  ASSERT_TRUE(search.start(dir.path() + "/*", SearchKinds::Everything));
  DirectoryEntry entry;
  std::vector<std::string> pairs;
  while (search.next(entry)) pairs.push_back(entry.name + "=" + std::to_string(entry.attributes));
  std::sort(pairs.begin(), pairs.end());
  // A link adds 1024 to the value of its target: 1024 + 16 = 1040 for a link to a directory. ".."
  // sorts before "." here because '.' comes before '=' in the joined strings.
  EXPECT_EQ(pairs, (std::vector<std::string>{"..=16", ".=16", "a.txt=32", "link=1040", "sub=16"}));
}

// Nothing stands before the only slash, so the root is searched, and TMP finds tmp by case
// folding. The value 16 needs /tmp to be a real directory, since a link would add 1024.
TEST(DirectorySearch, EmptyDirectoryPartIsTheRoot) {
  std::vector<std::int32_t> attributes;
  EXPECT_EQ(namesFound("/TMP", SearchKinds::Everything, &attributes),
            std::vector<std::string>{"tmp"});
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0], 16);
}

TEST(DirectorySearch, MissingDirectoryFindsNothing) {
  TempDir dir;
  DirectorySearch search;
  EXPECT_FALSE(search.start(dir.path() + "/missing/*.*", SearchKinds::Everything));
  DirectoryEntry entry;
  // After a failed start next simply returns false, so a loop over the entries ends at once.
  EXPECT_FALSE(search.next(entry));
  // A file in the place of the directory is no directory either.
  dir.write("file", "x");
  EXPECT_FALSE(search.start(dir.path() + "/file/*.*", SearchKinds::Everything));
  EXPECT_FALSE(search.next(entry));
}

}  // namespace
}  // namespace quillonet::platform
