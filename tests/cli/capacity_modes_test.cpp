// The large capacities and the classic ones (--classic) through quillonet-cli: within the
// classic capacities both give the same index file and the same answers, byte for byte;
// beyond them only the large ones hold the whole tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testing/cli_run.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::CliOutcome;
using testing::readFile;
using testing::TempDir;

// The directory is a string literal defined by the build, joined to the program name at compile
// time.
constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";

// The option goes in right after the subcommand, so {"build", root} becomes build --classic root.
// The list must therefore hold at least the subcommand. It is taken by value, so the caller's list
// stays free of the option.
CliOutcome cli(const TempDir& dir, std::vector<std::string> arguments, bool classic) {
  if (classic) arguments.insert(arguments.begin() + 1, "--classic");
  return testing::runCliProgram(kCli, arguments, dir.path());
}

// Joins one to six syllables into a word of 1 to 12 bytes. Two syllables hold a byte above 127
// that is not valid UTF-8 there, so words and file names are compared as raw bytes too. The same
// seed repeats the same words with one standard library, but the distribution may differ in
// another.
std::string randomWord(std::mt19937& rng) {
  static const char* const kSyllables[] = {"ka", "lo", "mi",    "ne",   "ru", "sa",
                                           "to", "vi", "\xe9t", "\xfc", "qu", "x"};
  std::string word;
  for (int n = std::uniform_int_distribution<int>(1, 6)(rng); n > 0; --n)
    word += kSyllables[rng() % std::size(kSyllables)];
  return word;
}

// A tree of `documents` text files in nested directories, some with long names; every
// path stays within the 160 characters a classic path keeps.
std::string generateTree(const TempDir& dir, std::mt19937& rng, int documents) {
  const std::string root = dir.mkdir("tree");
  // Directories are kept relative to the tree with a leading slash, and the empty string is the
  // tree itself, so every entry can be joined the same way.
  std::vector<std::string> directories{""};
  for (int d = 0; d < documents; ++d) {
    if (rng() % 5 == 0) {
      const std::string parent = directories[rng() % directories.size()];
      const std::string child = parent + "/" + randomWord(rng) + std::to_string(d);
      dir.mkdir("tree" + child);
      directories.push_back(child);
    }
    const std::string directory = directories[rng() % directories.size()];
    // The document number keeps names apart when the same random word is drawn twice.
    std::string name = randomWord(rng) + std::to_string(d);
    if (rng() % 6 == 0) name += std::string(60 + rng() % 60, 'n');
    // The 5 is the slash before the name and the longest extension, .txt. With a root of 30 and a
    // directory of 20 characters, 105 are left for the name, and the whole path is 160. The inner
    // minimum keeps the unsigned subtraction from wrapping when the directory alone is too long.
    const std::size_t room = 160 - std::min<std::size_t>(160, root.size() + directory.size() + 5);
    if (name.size() > room) name.resize(room);
    std::string text;
    for (int w = std::uniform_int_distribution<int>(0, 80)(rng); w > 0; --w)
      text += randomWord(rng) + (rng() % 7 == 0 ? ".\r\n" : " ");
    dir.write("tree" + directory + "/" + name + (rng() % 4 == 0 ? ".md" : ".txt"), text);
  }
  return root;
}

// The text of the index of a dump, without the lines that name the file and its format,
// nor those of what only the binary file holds: the documents' stamps, what was walked.
std::string dumpedIndex(const TempDir& dir, const std::string& file) {
  const CliOutcome dumped = cli(dir, {"dump", file}, false);
  EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
  const std::size_t formatLine = dumped.out.find("\nformat ");
  std::string index;
  std::size_t at = dumped.out.find('\n', formatLine + 1) + 1;
  while (at < dumped.out.size()) {
    const std::size_t end = dumped.out.find('\n', at);
    const std::string line = dumped.out.substr(at, end - at + 1);
    at = end + 1;
    bool binaryOnly = false;
    for (const char* kind : {"stamp ", "shape ", "folder", "take-everything ", "exclude "})
      binaryOnly = binaryOnly || line.starts_with(kind);
    if (!binaryOnly) index += line;
  }
  return index;
}

// The large capacities save the binary file, the classic ones the text: both hold the
// same index, and every query finds the same in either file, in either mode.
TEST(CapacityModes, WithinTheClassicCapacitiesBothModesHoldTheSameIndex) {
  for (unsigned draw = 1; draw <= 4; ++draw) {
    SCOPED_TRACE("tree " + std::to_string(draw));
    TempDir dir;
    std::mt19937 rng(draw);
    const std::string root = generateTree(dir, rng, 40 + static_cast<int>(draw) * 15);
    const std::string large = dir.file("large.qlx");
    const std::string classic = dir.file("classic.qlx");
    ASSERT_EQ(cli(dir, {"build", root, "-o", large}, false).exitCode, 0);
    ASSERT_EQ(cli(dir, {"build", root, "-o", classic}, true).exitCode, 0);
    ASSERT_EQ(readFile(large).substr(0, 4), "QLXB");
    ASSERT_EQ(readFile(classic).substr(0, 4), "10\r\n");
    ASSERT_TRUE(dumpedIndex(dir, large) == dumpedIndex(dir, classic)) << "the indexes differ";

    std::vector<std::vector<std::string>> queries{{"info"}};
    for (int q = 0; q < 12; ++q) {
      std::vector<std::string> query{q % 2 ? "search" : "view"};
      for (int w = 1 + q % 3; w > 0; --w) {
        std::string word = randomWord(rng);
        if (word.size() < 3) word += "ka";
        if (q % 4 == 1) word = word.substr(0, 2) + "*";
        query.push_back(word);
      }
      if (query[0] == "view") query.insert(query.end(), {"--hit", std::to_string(1 + q % 3)});
      queries.push_back(query);
    }
    int found = 0;
    for (const std::string& file : {large, classic}) {
      for (std::vector<std::string> query : queries) {
        query.insert(query.begin() + 1, file);
        const CliOutcome a = cli(dir, query, false);
        const CliOutcome b = cli(dir, query, true);
        SCOPED_TRACE(query[0] + " " + (query.size() > 2 ? query[2] : ""));
        EXPECT_EQ(a.exitCode, b.exitCode);
        found += a.exitCode == 0 && query[0] != "info";
        EXPECT_TRUE(a.out == b.out) << a.out << "\n---\n" << b.out;
        EXPECT_TRUE(a.err == b.err) << a.err << "\n---\n" << b.err;
      }
    }
    EXPECT_GE(found, 4) << "the queries must find documents to compare";
  }
}

TEST(CapacityModes, ALongPathIsHeldWholeUnlessClassic) {
  TempDir dir;
  std::string relative = "tree";
  // Six levels of 201 characters with their slashes give over 1,200, while each single name stays
  // within the usual limit of 255.
  for (int level = 0; level < 6; ++level)
    relative += "/" + std::string(200, static_cast<char>('a' + level));
  dir.mkdir(relative);
  const std::string document = dir.write(relative + "/deep.txt", "far below ground");
  ASSERT_GT(document.size(), 1200u);
  const std::string root = dir.file("tree");
  const std::string large = dir.file("large.qlx");
  const std::string classic = dir.file("classic.qlx");
  ASSERT_EQ(cli(dir, {"build", root, "-o", large}, false).exitCode, 0);
  // The classic build still ends with exit code 0 although it does not reach the document; only
  // the search below shows the difference.
  ASSERT_EQ(cli(dir, {"build", root, "-o", classic}, true).exitCode, 0);

  const CliOutcome found = cli(dir, {"search", large, "ground"}, false);
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(found.out, document + "\n");
  const CliOutcome view = cli(dir, {"view", large, "ground"}, false);
  EXPECT_EQ(view.exitCode, 0);
  EXPECT_NE(view.out.find("far below ground"), std::string::npos) << view.out << view.err;
  // The classic walk does not go below 250 characters: the document is not found.
  EXPECT_EQ(cli(dir, {"search", classic, "ground"}, true).exitCode, 1);
  // A file of the large capacities loads in classic mode only within its limits: the
  // path is kept cut to 160.
  const CliOutcome cut = cli(dir, {"search", large, "ground"}, true);
  EXPECT_EQ(cut.out, document.substr(0, 160) + "\n");
}

TEST(CapacityModes, EverySubdirectoryOfALargeDirectoryIsWalkedUnlessClassic) {
  // 1,500 subdirectories of one document each: the classic walk takes the subdirectories
  // among the first 1,000 entries of their directory only.
  TempDir dir;
  dir.mkdir("tree");
  for (int d = 0; d < 1'500; ++d) {
    dir.mkdir("tree/d" + std::to_string(d));
    dir.write("tree/d" + std::to_string(d) + "/doc.txt", "leafword");
  }
  const std::string large = dir.file("large.qlx");
  const std::string classic = dir.file("classic.qlx");
  ASSERT_EQ(cli(dir, {"build", dir.file("tree"), "-o", large}, false).exitCode, 0);
  ASSERT_EQ(cli(dir, {"build", dir.file("tree"), "-o", classic}, true).exitCode, 0);
  // A search prints one path on each line, so the number of newlines is the number of documents
  // found.
  const auto lines = [](const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  EXPECT_EQ(lines(cli(dir, {"search", large, "leafword"}, false).out), 1'500);
  // An upper bound only, since the classic limit counts the entries of the directory and not the
  // documents found.
  EXPECT_LE(lines(cli(dir, {"search", classic, "leafword"}, true).out), 1'000);
}

TEST(CapacityModes, CountsBeyondTheClassicCapacitiesLoadOnlyInTheLargeMode) {
  TempDir dir;
  // The header gives 60,000 words and 60,000 documents. Then each word comes with the number of
  // its one document, W7 with 7, and the document paths follow in that order.
  std::string text = "10\r\n60000\r\n60000\r\n/d\r\n\r\nFALSE\r\n";
  for (int d = 1; d <= 60'000; ++d)
    text += "W" + std::to_string(d) + "\r\n" + std::to_string(d) + "\r\n";
  for (int d = 1; d <= 60'000; ++d) text += "/d/" + std::to_string(d) + "\r\n";
  const std::string file = dir.write("big.qlx", text);
  const CliOutcome large = cli(dir, {"info", file}, false);
  EXPECT_EQ(large.exitCode, 0) << large.err;
  EXPECT_EQ(large.out,
            "Index for directory : /d\nNumber of words in index: 60000 in 60000 documents.\n");
  const CliOutcome classic = cli(dir, {"info", file}, true);
  // A file that cannot be loaded ends with 2, apart from the 1 of a search without a match. Too
  // many documents refuse the whole file, whereas a path that is too long is only cut.
  EXPECT_EQ(classic.exitCode, 2);
  EXPECT_NE(classic.err.find("line 3: the number of documents, 60000, is more than the index can "
                             "hold (50000)"),
            std::string::npos)
      << classic.err;
}

}  // namespace
}  // namespace quillonet
