// End-to-end tests of quillonet-cli: the built program run on a document tree and list
// files that each test writes into a temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stop_signals.h"
#include "testing/index_file_text.h"
#include "testing/temp_dir.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child runs with the environment of the test.
extern char** environ;

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;
using Lines = std::vector<std::string>;

// The macro must be a string literal set by the build, because the path is formed by joining
// adjacent literals.
constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";

// The exit code keeps its -1 when the program could not be started or was ended by a signal. No
// exit status is negative, so such a run cannot pass for a real result.
struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs quillonet-cli with `arguments`, standard input empty, standard output and error
// caught in files of `dir`; in `workingDirectory` when one is given; standard output
// into `outputTo` instead when one is given.
CliRun runCli(const TempDir& dir, const std::vector<std::string>& arguments,
              const std::string& workingDirectory = {}, const std::string& outputTo = {}) {
  // The two capture files have fixed names and are truncated by each run, so runs that share a
  // directory must follow one another. Their contents are copied into the result before the next
  // run.
  const std::string outPath = outputTo.empty() ? dir.file(".cli-stdout") : outputTo;
  const std::string errPath = dir.file(".cli-stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // File actions are carried out in the order they were added. The change of directory comes after
  // the three opens, so a relative output path still counts from the directory of the test.
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kCli));
  // The array holds pointers into the strings of the caller, which must live until the spawn has
  // returned. The casts only satisfy the parameter type; posix_spawn does not write to the
  // strings.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  CliRun run;
  const int spawned = posix_spawn(&pid, kCli, &actions, nullptr, argv.data(), environ);
  // Destroyed before the result is looked at, so that the early return releases the actions too.
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno. ADD_FAILURE marks the test as
  // failed but does not leave it, so the caller goes on with an exit code of -1.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << kCli;
    return run;
  }
  int status = 0;
  // The output goes to files and not to pipes, so the child cannot block on a full pipe while the
  // test waits here for its end.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // Output sent elsewhere is not read back: it may be a device such as /dev/full, which reads as
  // endless NUL bytes. The out field then stays empty.
  if (outputTo.empty()) run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

// Splits at line feeds only, so a carriage return stays at the end of its line: "a\r\nb" gives
// "a\r" and "b". Empty text gives no lines, and a last line without a line feed still counts.
Lines linesOf(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Lines sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// List files in the program's format: CR LF lines, the version line, the free lines,
// then the entries.
std::string stopWordFile(const Lines& words) {
  std::string text = "10\r\n";
  for (int i = 0; i < 5; ++i) text += "free text\r\n";
  for (const std::string& w : words) text += w + "\r\n";
  return text;
}

std::string patternFile(const Lines& patterns) {
  std::string text = "10\r\n";
  for (int i = 0; i < 10; ++i) text += "free text\r\n";
  for (const std::string& p : patterns) text += p + "\r\n";
  return text;
}

// A tree of three text documents (one in a subdirectory, one in code page 1252), a file
// no pattern matches, and the list files.
class CliTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so each starts with its own documents and lists.
  // No index is built here: a test that needs one calls build() first and may add documents before
  // that.
  void SetUp() override {
    m_dir.write("lists/no_index_words.txt", stopWordFile({"THE", "AND"}));
    m_dir.write("lists/file_extensions_for_index.txt", patternFile({"*.txt"}));
    m_alpha = m_dir.write("docs/alpha.txt",
                          "The quick brown fox and an index of words.\r\nSecond line\r\n");
    m_beta = m_dir.write("docs/beta.txt", "Quicksilver notes about indexing.\r\n");
    // The literal is split after \xDF because a hexadecimal escape takes in as many hex digits as
    // follow, and the "e" would be read as one of them.
    m_gamma = m_dir.write("docs/sub/gamma.txt",
                          "Gr\xFC\xDF"
                          "e aus K\xF6ln: the index of Stra\xDF"
                          "e.\r\n");
    // Holds words the tests search for, so a build that took this file in spite of the pattern
    // *.txt would show up as an extra path in their results.
    m_dir.write("docs/skipped.bin", "index quick");
    m_index = m_dir.file("docs.qlx");
  }

  // Each call writes to the same index path, so a second build replaces the first. The extra
  // arguments go at the end, after the options given here.
  CliRun build(std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"build", m_dir.file("docs"), "-o",
                                          m_index, "--lists",          m_dir.file("lists")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runCli(m_dir, arguments);
  }

  TempDir m_dir;
  std::string m_alpha, m_beta, m_gamma, m_index;
};

TEST_F(CliTest, BuildThenSearchListsTheDocumentsThatHoldEveryWord) {
  const CliRun built = build();
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // Standard error is no terminal here: no progress, and no message was due.
  EXPECT_EQ(built.err, "");
  EXPECT_EQ(built.out, "");
  ASSERT_TRUE(std::filesystem::exists(m_index));

  // The document beta holds "indexing" but not "index", so the first row shows that a plain word
  // is matched whole. With the star, "quick*" takes both "quick" in alpha and "Quicksilver" in
  // beta. Several words narrow the result: "index" gives alpha and gamma, "quick*" alpha and beta,
  // and both together alpha alone.
  const struct {
    std::vector<std::string> query;
    Lines paths;
  } rows[] = {
      {{"index"}, {m_alpha, m_gamma}},
      {{"quick*"}, {m_alpha, m_beta}},
      {{"index", "quick*"}, {m_alpha}},
      {{"INDEX QUICK*"}, {m_alpha}},  // one argument holding two words
      {{"gamma"}, {m_gamma}},         // a word of the file name
      {{"index", "brown", "fox"}, {m_alpha}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.query.front());
    std::vector<std::string> arguments = {"search", m_index};
    arguments.insert(arguments.end(), row.query.begin(), row.query.end());
    const CliRun found = runCli(m_dir, arguments);
    EXPECT_EQ(found.exitCode, 0) << found.err;
    // Documents come in walk order, which the directory search decides.
    EXPECT_EQ(sorted(linesOf(found.out)), sorted(row.paths));
    EXPECT_EQ(found.err, "");
  }
}

// Separates the two ways to come back with nothing. Exit code 1 means that the index was loaded
// but gave no document, be it for an unknown word or for a query with no usable word; exit code 2
// means that the index could not be loaded.
TEST_F(CliTest, SearchThatFindsNothingOrCannotLoad) {
  ASSERT_EQ(build().exitCode, 0);

  const CliRun none = runCli(m_dir, {"search", m_index, "zebra"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "Message: Not found in index\n");

  // A stop word never reaches the index, and a query of a loaded index names it, as the
  // program's stop list holds it.
  const CliRun stopWord = runCli(m_dir, {"search", m_index, "the"});
  EXPECT_EQ(stopWord.exitCode, 1);
  EXPECT_EQ(stopWord.err,
            "Message: Nothing to search for: the (words of the stop list, and words of fewer "
            "than 3 characters)\n");

  const CliRun shortWord = runCli(m_dir, {"search", m_index, "an"});
  EXPECT_EQ(shortWord.exitCode, 1);
  EXPECT_EQ(shortWord.err,
            "Message: Nothing to search for: an (words of the stop list, and words of fewer than "
            "3 characters)\n");

  const std::string missing = m_dir.file("missing.qlx");
  const CliRun notLoaded = runCli(m_dir, {"search", missing, "index"});
  EXPECT_EQ(notLoaded.exitCode, 2);
  EXPECT_EQ(notLoaded.out, "");
  EXPECT_EQ(notLoaded.err,
            "Check while file open procedure: Error 2: file not found " + missing + "\n");

  // The header announces no words and no documents, so the file ends after its six lines. Its
  // first line, 11, is what the expected message refuses.
  const std::string wrong = m_dir.write("wrong.qlx", "11\r\n0\r\n0\r\n/x\r\n\r\nFALSE\r\n");
  const CliRun wrongVersion = runCli(m_dir, {"search", wrong, "index"});
  EXPECT_EQ(wrongVersion.exitCode, 2);
  EXPECT_EQ(wrongVersion.err, "Check: Verkeerde versie van de file: " + wrong + "\n");
}

TEST_F(CliTest, BuildWithoutSubdirectoriesScansTheTopDirectoryOnly) {
  ASSERT_EQ(build({"--no-subdirs"}).exitCode, 0);
  const CliRun found = runCli(m_dir, {"search", m_index, "index"});
  EXPECT_EQ(found.exitCode, 0);
  // The document gamma holds "index" as well but lies in docs/sub, so its absence shows that the
  // walk stayed in the top directory.
  EXPECT_EQ(linesOf(found.out), Lines{m_alpha});
}

TEST_F(CliTest, BuildTakesADirectoryRelativeOrWholeWithoutItsTrailingSlashes) {
  // The system reports a working directory with its symbolic links resolved. If the temporary
  // directory were reached through a link, paths built from m_dir.path() could differ from those
  // the program prints.
  const std::string here = std::filesystem::canonical(m_dir.path()).string();
  for (const std::string& directory : {std::string("./docs/"), here + "/docs//"}) {
    SCOPED_TRACE(directory);
    const CliRun built =
        runCli(m_dir, {"build", directory, "-o", "rel.qlx", "--lists", "lists"}, here);
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(built.err, "") << "no warning";
    // This run has no working directory of its own, so the index that was named "rel.qlx" in the
    // build is now given by its whole path.
    const CliRun info = runCli(m_dir, {"info", here + "/rel.qlx"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(linesOf(info.out).at(0), "Index for directory : " + here + "/docs");
    const CliRun found = runCli(m_dir, {"search", here + "/rel.qlx", "quicksilver"});
    EXPECT_EQ(found.out, here + "/docs/beta.txt\n");
  }
}

TEST_F(CliTest, SavedIndexCarriesNoDailyRebuild) {
  ASSERT_EQ(build().exitCode, 0);
  const Lines lines = linesOf(testing::indexFileAsText(m_index));
  ASSERT_GE(lines.size(), 6u);
  // The version line of a file of Unicode's words.
  EXPECT_EQ(lines[0], "21\r");
  // The fourth to sixth lines of the text hold the directory, an empty line and FALSE. The
  // carriage returns are part of the comparison because linesOf leaves them in place.
  EXPECT_EQ(lines[3], m_dir.file("docs") + "\r");
  EXPECT_EQ(lines[4], "\r");
  EXPECT_EQ(lines[5], "FALSE\r");
}

TEST_F(CliTest, InfoPrintsTheTwoLinesOfIndexInfo) {
  ASSERT_EQ(build().exitCode, 0);
  // The counts are those the index file holds in its lines 2 and 3.
  const Lines file = linesOf(testing::indexFileAsText(m_index));
  ASSERT_GE(file.size(), 3u);
  // Cuts off the carriage return that linesOf leaves, so "3\r" becomes "3" and can be compared
  // with the output of info.
  const std::string entries = file[1].substr(0, file[1].size() - 1);
  const std::string documents = file[2].substr(0, file[2].size() - 1);
  EXPECT_EQ(documents, "3");

  const CliRun info = runCli(m_dir, {"info", m_index});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(info.out, "Index for directory : " + m_dir.file("docs") + "\n" +
                          "Number of words in index: " + entries + " in 3 documents.\n");
  EXPECT_EQ(info.err, "");

  const CliRun missing = runCli(m_dir, {"info", m_dir.file("nothing.qlx")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
}

TEST_F(CliTest, InfoOfAnIndexWithoutWordsSaysNoneIsLoaded) {
  // A directory without documents is no error: the build ends with 0 and writes a file that info
  // can open. Info then also ends with 0, unlike for a missing file, where it ends with 2.
  m_dir.mkdir("empty");
  const std::string index = m_dir.file("empty.qlx");
  ASSERT_EQ(
      runCli(m_dir, {"build", m_dir.file("empty"), "-o", index, "--lists", m_dir.file("lists")})
          .exitCode,
      0);
  const CliRun info = runCli(m_dir, {"info", index});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_EQ(info.out, "   No Index loaded or created\n\n");
}

TEST_F(CliTest, ViewPrintsTheMemoInUtf8OrAsRawBytes) {
  ASSERT_EQ(build().exitCode, 0);
  // The text is shown as it is, its full stop too; the carriage return ends a memo
  // line, and the last (empty) line is printed too. The text is held as UTF-8, which
  // --raw prints as held.
  const CliRun text = runCli(m_dir, {"view", m_index, "k\xC3\xB6ln"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  // The single 1252 bytes of the document come back as two bytes each: FC as C3 BC, DF as C3 9F
  // and F6 as C3 B6.
  const std::string shown =
      "Gr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln: the index of Stra\xC3\x9F"
      "e.\n\n";
  EXPECT_EQ(text.out, shown);
  const CliRun raw = runCli(m_dir, {"view", m_index, "k\xC3\xB6ln", "--raw"});
  EXPECT_EQ(raw.exitCode, 0) << raw.err;
  EXPECT_EQ(raw.out, shown);

  // The classic words hold 1252, where the dots are never shown.
  ASSERT_EQ(runCli(m_dir, {"build", m_dir.file("docs"), "-o", m_index, "--lists",
                           m_dir.file("lists"), "--classic"})
                .exitCode,
            0);
  const CliRun classic = runCli(m_dir, {"view", m_index, "k\xC3\xB6ln", "--raw", "--classic"});
  EXPECT_EQ(classic.out,
            "Gr\xFC\xDF"
            "e aus K\xF6ln: the index of Stra\xDF"
            "e\n\n");
}

TEST_F(CliTest, ViewPicksTheItemAndTheOccurrence) {
  ASSERT_EQ(build().exitCode, 0);
  // Files of a directory come before those of its subdirectories: alpha, then gamma.
  const CliRun second = runCli(m_dir, {"view", m_index, "index", "--item", "2"});
  EXPECT_EQ(second.exitCode, 0) << second.err;
  // Two bytes are enough to tell the documents apart: gamma begins with "Gr", alpha with "Th".
  EXPECT_EQ(linesOf(second.out).at(0).substr(0, 2), "Gr");

  const CliRun first = runCli(m_dir, {"view", m_index, "index"});
  EXPECT_EQ(first.out, "The quick brown fox and an index of words.\nSecond line\n\n");

  // Occurrences of the query words together, in text order: quick, then index.
  const CliRun past = runCli(m_dir, {"view", m_index, "quick", "index", "--hit=3"});
  // Alpha holds "quick" once and "index" once, so there are two occurrences and the third is past
  // the end. This has an exit code of its own, 5, and its message goes to standard output in place
  // of the document.
  EXPECT_EQ(past.exitCode, 5);
  EXPECT_EQ(past.out, "  \n  \n       no more matches found in document\n");

  const CliRun beyond = runCli(m_dir, {"view", m_index, "index", "--item", "3"});
  // Two documents hold "index", so item 3 does not exist. That counts as a usage error, 64, and
  // not as a search without result, which gives 1.
  EXPECT_EQ(beyond.exitCode, 64);
  EXPECT_EQ(beyond.out, "");
  EXPECT_NE(beyond.err.find("--item 3"), std::string::npos) << beyond.err;

  const CliRun none = runCli(m_dir, {"view", m_index, "zebra"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(runCli(m_dir, {"view", m_dir.file("no.qlx"), "index"}).exitCode, 2);
}

TEST_F(CliTest, ViewOfADocumentThatIsGoneOrNotAFileExitsWith4) {
  const std::string missing = "  \n  \n Document:\n " + m_alpha + ",\n \n doesn't exist anymore.\n";
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing and get the path as an
    // argument. They return void, which the ASSERT in one of them requires; that ASSERT leaves
    // only the lambda, not the test.
    void (*replace)(const std::string& path);
  } rows[] = {
      {"deleted", [](const std::string& path) { std::filesystem::remove(path); }},
      {"a FIFO",
       [](const std::string& path) {
         // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
         // view that simply opened the path would hang.
         std::filesystem::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       }},
      {"a directory",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
      {"a device",
       [](const std::string& path) {
         // Reading /dev/zero never reaches an end, so the view has to look at what kind of file
         // the link leads to before it reads.
         std::filesystem::remove(path);
         std::filesystem::create_symlink("/dev/zero", path);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears what the row before left at this path. Without it the write below would follow the
    // link to the device. It also copes with a directory, and removes a link without touching its
    // target.
    std::filesystem::remove_all(m_alpha);
    m_dir.write("docs/alpha.txt", "The quick brown fox and an index of words.\r\n");
    ASSERT_EQ(build().exitCode, 0);
    // Comes after the build, so the index still lists alpha when the file is no longer there. Of
    // the documents only alpha holds "fox", so the view must pick it.
    row.replace(m_alpha);
    const CliRun run = runCli(m_dir, {"view", m_index, "quick", "fox"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(run.out, missing);
  }
}

TEST_F(CliTest, SearchWithNullEndsEveryPathWithANul) {
  // A line feed is allowed in a POSIX file name, which makes line feeds ambiguous as separators
  // between paths; a NUL cannot occur in a path.
  const std::string odd = m_dir.write("docs/line\nbreak.txt", "an index\r\n");
  ASSERT_EQ(build().exitCode, 0);
  for (const char* option : {"-0", "--null"}) {
    SCOPED_TRACE(option);
    const CliRun run = runCli(m_dir, {"search", m_index, "index", option});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> paths;
    for (std::size_t at = 0; at < run.out.size();) {
      // Each step takes the text up to the next NUL and goes on one past it. For "a\0b\0" the
      // position runs 0, 2, 4 and the loop ends at the size; a path without its NUL fails the
      // check below.
      const std::size_t nul = run.out.find('\0', at);
      ASSERT_NE(nul, std::string::npos) << "every path ends with a NUL";
      paths.push_back(run.out.substr(at, nul - at));
      at = nul + 1;
    }
    EXPECT_EQ(sorted(paths), sorted({m_alpha, m_gamma, odd}));
  }
  // Without it the path with a line feed reads as two lines.
  EXPECT_EQ(linesOf(runCli(m_dir, {"search", m_index, "index"}).out).size(), 4u);
  // The option belongs to search, so view refuses it as a usage error.
  EXPECT_EQ(runCli(m_dir, {"view", m_index, "index", "-0"}).exitCode, 64);
}

TEST_F(CliTest, OutputThatCannotBeWrittenFailsWith74) {
  ASSERT_EQ(build().exitCode, 0);
  const std::vector<std::vector<std::string>> rows = {
      {"search", m_index, "index"},
      {"view", m_index, "index"},
      {"info", m_index},
      {"--help"},
  };
  for (const auto& arguments : rows) {
    SCOPED_TRACE(arguments.front());
    // Writes to /dev/full fail with "no space left on device", so the program must notice the
    // failed write for help text as well as for results.
    const CliRun run = runCli(m_dir, arguments, {}, "/dev/full");
    EXPECT_EQ(run.exitCode, 74);
    EXPECT_EQ(run.err, "quillonet-cli: cannot write to standard output: No space left on device\n");
  }
}

TEST_F(CliTest, ViewEndsLinesAtALineFeedAndMarksTheOccurrenceShown) {
  // Here the lines end in a line feed alone, while the documents of SetUp use CR LF; both must
  // give the same kind of memo lines.
  m_dir.write("docs/unix.txt", "for the sake of brevity\nthe word is meant\nto succeed. But\n");
  ASSERT_EQ(build().exitCode, 0);
  const CliRun plain = runCli(m_dir, {"view", m_index, "meant"});
  EXPECT_EQ(plain.out, "for the sake of brevity\nthe word is meant\nto succeed. But\n\n");
  const CliRun marked =
      runCli(m_dir, {"view", m_index, "succeed", "meant", "--hit", "2", "--mark"});
  EXPECT_EQ(marked.exitCode, 0) << marked.err;
  // Occurrences count in the order of the text, not of the query: "meant" is the first and
  // "succeed" the second, although "succeed" is the first argument. The full stop stays outside
  // the marks.
  EXPECT_EQ(marked.out, "for the sake of brevity\nthe word is meant\nto [[succeed]]. But\n\n");
  const CliRun first = runCli(m_dir, {"view", m_index, "brev*", "--mark"});
  // Without --hit the first occurrence is marked. The marks enclose the whole word found,
  // "brevity", and not just the part "brev" that was typed.
  EXPECT_EQ(linesOf(first.out).at(0), "for the sake of [[brevity]]");
}

TEST_F(CliTest, QueryArgumentsAreUtf8OrTakenAsTheirBytes) {
  ASSERT_EQ(build().exitCode, 0);
  // In the second row the bytes FC DF cannot be UTF-8: FC never occurs in it, and DF would need a
  // continuation byte where "e" follows. The query must then be taken as code page 1252 and find
  // the same document as the UTF-8 spelling above it.
  const struct {
    const char* name;
    std::string word;
    Lines paths;
  } rows[] = {
      {"utf8-umlaut-and-sharp-s",
       "gr\xC3\xBC\xC3\x9F"
       "e",
       {m_gamma}},
      {"cp1252-bytes-not-utf8",
       "gr\xFC\xDF"
       "e",
       {m_gamma}},
      {"utf8-sharp-s-in-the-middle",
       "stra\xC3\x9F"
       "e",
       {m_gamma}},
      // A character that is no letter (an emoji) separates words.
      {"emoji-separates", "index\xF0\x9F\xA6\x8A", {m_alpha, m_gamma}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CliRun found = runCli(m_dir, {"search", m_index, row.word});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(sorted(linesOf(found.out)), sorted(row.paths));
  }
}

TEST_F(CliTest, AMissingListFileEndsTheBuildWithExitCode3) {
  m_dir.mkdir("nolists");
  const CliRun built =
      runCli(m_dir, {"build", m_dir.file("docs"), "-o", m_index, "--lists", m_dir.file("nolists")});
  EXPECT_EQ(built.exitCode, 3);
  // Both list files are missing from the empty directory, and the message names the stop word file
  // only.
  EXPECT_EQ(built.err, "Check while file open procedure: Error 2: file not found " +
                           m_dir.file("nolists") + "/no_index_words.txt\n");
  EXPECT_FALSE(std::filesystem::exists(m_index));

  // The pattern file is missing: found before the walk; an existing FILE stays as it was.
  ASSERT_EQ(build().exitCode, 0);
  const std::string before = readFile(m_index);
  // Only the stop words are there this time, so the message must name the pattern file.
  m_dir.write("halflists/no_index_words.txt", stopWordFile({"THE"}));
  const CliRun half = runCli(
      m_dir, {"build", m_dir.file("docs"), "-o", m_index, "--lists", m_dir.file("halflists")});
  EXPECT_EQ(half.exitCode, 3);
  EXPECT_EQ(half.err, "Check while file open procedure: Error 2: file not found " +
                          m_dir.file("halflists") + "/file_extensions_for_index.txt\n");
  EXPECT_EQ(readFile(m_index), before);
}

TEST_F(CliTest, BuildStoppedBySigintOrSigtermLeavesTheFileAsItWas) {
  ASSERT_EQ(build().exitCode, 0);
  const std::string before = readFile(m_index);
  // With this document a completed build would write a different index, so equal bytes afterwards
  // show that the stopped build left the file alone.
  m_dir.write("docs/new.txt", "newword");
  const std::vector<std::string> arguments = {"build", m_dir.file("docs"), "-o",
                                              m_index, "--lists",          m_dir.file("lists")};
  // EXPECT_EXIT runs its block in a child process, so the signal and the exit do not end the test
  // itself. The expected codes are 128 plus the signal number: 130 for SIGINT and 143 for SIGTERM.
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // The signal arrives once the program catches it, before the first file is read.
    EXPECT_EXIT(
        {
          cli::catchStopSignals();
          std::raise(signal);
          std::exit(cli::runCommandLine(arguments));
        },
        ::testing::ExitedWithCode(128 + signal), "build stopped by signal");
    EXPECT_EQ(readFile(m_index), before);
  }
}

TEST_F(CliTest, ADocumentThatCannotBeOpenedIsReportedAndTheBuildGoesOn) {
  // A link to a FIFO is tried as a document and refused; a build never hangs on it.
  const std::string fifo = m_dir.file("fifo");
  // The FIFO itself lies outside docs; only the link to it is walked, and its name ends in .txt so
  // that the pattern takes it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = m_dir.file("docs/link.txt");
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  const CliRun built = build();
  EXPECT_EQ(built.exitCode, 0);
  EXPECT_EQ(built.err, "Message: Error 5: file access denied " + link + "\n");
  const CliRun found = runCli(m_dir, {"search", m_index, "index"});
  EXPECT_EQ(sorted(linesOf(found.out)), sorted({m_alpha, m_gamma}));
}

TEST_F(CliTest, BuildWarnsOfADirectoryThatIsNotThere) {
  const CliRun built = runCli(
      m_dir, {"build", m_dir.file("nowhere"), "-o", m_index, "--lists", m_dir.file("lists")});
  EXPECT_EQ(built.exitCode, 0);
  EXPECT_NE(built.err.find("is not a directory"), std::string::npos) << built.err;
  // The build wrote an index all the same: the search ends with 1, for nothing found, where a
  // missing file would give 2.
  EXPECT_EQ(runCli(m_dir, {"search", m_index, "index"}).exitCode, 1);
}

TEST_F(CliTest, AnIndexFileThatCannotBeWrittenFailsTheBuild) {
  const CliRun built =
      runCli(m_dir, {"build", m_dir.file("docs"), "-o", m_dir.file("no/such/dir/x.qlx"), "--lists",
                     m_dir.file("lists")});
  EXPECT_EQ(built.exitCode, 2);
  EXPECT_NE(built.err.find("Check while file write procedure: "), std::string::npos) << built.err;
}

// The path of an index file of exactly `length` characters under `base`, its directories
// made: names of 200 characters on the way, the file's own name last.
std::string indexPathOfLength(const std::string& base, std::size_t length) {
  // Adds steps of 201 characters until at most 251 are left, then fills the rest with a slash, the
  // n's and the 4 characters of the ending. With a base of 30 and a length of 4,095, 19 steps
  // leave 246: a slash, 241 n's and ".qlx". The file name thus stays within 250 characters. The
  // base must be at least 5 characters shorter than the length, or the unsigned subtraction wraps.
  std::string path = base;
  while (length - path.size() > 251) path += "/" + std::string(200, 'd');
  std::filesystem::create_directories(path);
  return path + "/" + std::string(length - path.size() - 5, 'n') + ".qlx";
}

TEST_F(CliTest, TheIndexFilePathIsHeldWholeUpToTheLongestPathOfItsMode) {
  // Up to 250 characters with the classic capacities, up to the system's own limit (a
  // path of 4,096 characters has no room left for its terminating NUL) otherwise. A
  // longer path is refused whole with exit code 2, never cut into the name of the file
  // its first characters name: that file is kept as it was.
  const struct {
    const char* name;
    bool classic;
    std::size_t length;
    bool held;
  } rows[] = {
      {"classic-249", true, 249, true},   {"classic-250", true, 250, true},
      {"classic-251", true, 251, false},  {"large-251", false, 251, true},
      {"large-4095", false, 4095, true},  {"large-4096", false, 4096, false},
      {"large-4097", false, 4097, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir base;
    const std::string index = indexPathOfLength(base.path(), row.length);
    ASSERT_EQ(index.size(), row.length);
    // The same path without its last character is what a path cut by one would name: 250
    // characters for the refused classic row of 251.
    const std::string victim = index.substr(0, index.size() - 1);
    // The system takes paths of up to 4,095 characters, so this file cannot be created for the row
    // of 4,097, whose shortened path still has 4,096.
    if (victim.size() <= 4095) {
      std::ofstream(victim) << "precious user data\n";
      ASSERT_EQ(readFile(victim), "precious user data\n");
    }
    const std::vector<std::string> mode =
        row.classic ? std::vector<std::string>{"--classic"} : std::vector<std::string>{};
    // The mode's switch before the command word, as --help offers it.
    auto run = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), mode.begin(), mode.end());
      return runCli(m_dir, arguments);
    };
    const CliRun built =
        run({"build", m_dir.file("docs"), "-o", index, "--lists", m_dir.file("lists")});
    // The three reading commands run even when the build was refused, because each has to refuse
    // the path by itself.
    const CliRun info = run({"info", index});
    const CliRun search = run({"search", index, "index"});
    const CliRun view = run({"view", index, "index"});
    if (row.held) {
      EXPECT_EQ(built.exitCode, 0) << built.err;
      EXPECT_EQ(built.err, "");
      EXPECT_EQ(info.exitCode, 0) << info.err;
      EXPECT_NE(info.out.find(" in 3 documents."), std::string::npos) << info.out;
      EXPECT_EQ(search.exitCode, 0) << search.err;
      EXPECT_EQ(sorted(linesOf(search.out)), sorted({m_alpha, m_gamma}));
      EXPECT_EQ(view.exitCode, 0) << view.err;
      EXPECT_NE(view.out.find("index"), std::string::npos) << view.out;
    } else {
      const std::string refusal = " procedure: Error 3: path not found " + index + "\n";
      EXPECT_EQ(built.exitCode, 2);
      EXPECT_EQ(built.err, "Check while file write" + refusal);
      for (const CliRun* read : {&info, &search, &view}) {
        EXPECT_EQ(read->exitCode, 2);
        EXPECT_EQ(read->out, "");
        EXPECT_EQ(read->err, "Check while file open" + refusal);
      }
      EXPECT_NE(::access(index.c_str(), F_OK), 0);
    }
    if (victim.size() <= 4095) {
      // Checked for held and refused rows alike: neither the build nor a reading command may touch
      // the neighbouring file.
      EXPECT_EQ(readFile(victim), "precious user data\n");
    }
  }
}

TEST_F(CliTest, ADirectoryLongerThan250CharactersIsRefusedWithTheClassicCapacities) {
  // A directory of 251 characters: its first 250 characters name its parent, which
  // holds a document of its own. The large capacities hold it whole.
  const std::string parent = m_dir.mkdir(std::string(249 - m_dir.path().size() - 1, 'p'));
  // The parent's 249 characters and the slash after it make 250, so the directory below, cut to
  // 250, would name the parent.
  ASSERT_EQ(parent.size(), 249u);
  // The helper takes paths relative to the temporary directory but returns whole ones, so the
  // leading part and its slash are cut off first.
  m_dir.write(parent.substr(m_dir.path().size() + 1) + "/decoy.txt", "decoyword");
  const std::string directory = m_dir.mkdir(parent.substr(m_dir.path().size() + 1) + "/ab");
  ASSERT_EQ(directory.size(), 252u);
  const CliRun run = runCli(m_dir, {"build", directory + "/", "-o", m_index, "--lists",
                                    m_dir.file("lists"), "--classic"});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.err, "quillonet-cli: '" + directory +
                         "/' is longer than 250 characters, the longest directory an index can "
                         "hold; nothing was built\n");
  EXPECT_FALSE(std::filesystem::exists(m_index));
  const CliRun large =
      runCli(m_dir, {"build", directory + "/", "-o", m_index, "--lists", m_dir.file("lists")});
  EXPECT_EQ(large.exitCode, 0) << large.err;
  // The directory that was named is empty and the word stands only in its parent, so finding
  // nothing is the right result here.
  EXPECT_EQ(runCli(m_dir, {"search", m_index, "decoyword"}).exitCode, 1)
      << "the parent is not indexed";
}

TEST_F(CliTest, UsageErrorsExitWith64) {
  // No index is built in this test. The rows that name one still expect 64 and not 2, so wrong
  // arguments must be refused before the file is opened.
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"frobnicate"},
      {"build", m_dir.file("docs")},
      {"search", m_index},
      {"info"},
      {"view", m_index, "index", "--item", "0"},
      {"view", m_index, "index", "--hit", "x"},
      {"search", m_index, "index", "--bogus"},
  };
  for (const auto& arguments : rows) {
    // An empty list has no first element to name, so the row without arguments gets a label of its
    // own.
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.front());
    const CliRun run = runCli(m_dir, arguments);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("quillonet-cli --help"), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  const CliRun help = runCli(m_dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // without fixing the rest of the help text.
  EXPECT_EQ(help.out.rfind("Usage: quillonet-cli", 0), 0u);
  EXPECT_EQ(help.err, "");
  const CliRun version = runCli(m_dir, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "quillonet-cli 1.0beta\nindex file format version 10\n");
}

}  // namespace
}  // namespace quillonet
