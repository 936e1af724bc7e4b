/*
 * Checks the command-line layer in-process: argument vectors go into parseCommandLine, and the ok
 * flag, error text and commandLine fields that come back are compared with literals. Other tests
 * cover the text helpers beside it, which join query words, make a directory absolute and flatten
 * a dialog message to one line. Cases that share a shape are rows of a table local to the test,
 * walked by a loop that names the row with SCOPED_TRACE, so a new case is usually a new row.
 * Error, version and message texts are compared whole, so rewording one in the program means
 * rewording it here.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/directory_argument.h"
#include "cli/terminal_views.h"
#include "support/message_catalogue.h"

namespace quillonet::cli {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, ParsesEachCommandWithItsOptions) {
  {
    // "docs" is the one positional argument: -o and --lists each take the argument after them as
    // their value, while --no-subdirs stands alone.
    const ParsedCommandLine p =
        parseCommandLine({"build", "docs", "-o", "out.qlx", "--no-subdirs", "--lists", "/l"});
    // ASSERT leaves the whole test, not just this block, so after a refused command line the later
    // blocks do not run either. The parser's own error is printed as the reason.
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commandLine.command, Command::Build);
    EXPECT_EQ(p.commandLine.directory, "docs");
    EXPECT_EQ(p.commandLine.indexFile, "out.qlx");
    EXPECT_FALSE(p.commandLine.subdirectories);
    EXPECT_EQ(p.commandLine.listDirectory, "/l");
  }
  {
    // Options before the directory, and in the --name=VALUE form.
    const ParsedCommandLine p = parseCommandLine({"build", "--output=a.qlx", "--lists=x", "d"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commandLine.directory, "d");
    EXPECT_EQ(p.commandLine.indexFile, "a.qlx");
    // Nothing on this command line mentions subdirectories, so this pins the default, which
    // --no-subdirs turned off above.
    EXPECT_TRUE(p.commandLine.subdirectories);
    EXPECT_EQ(p.commandLine.listDirectory, "x");
  }
  {
    // Several directories, with what to leave out.
    const ParsedCommandLine p = parseCommandLine(
        {"build", "a", "--exclude", "*.log", "b", "--no-ignore", "--exclude=/out/", "-o", "i"});
    ASSERT_TRUE(p.ok) << p.error;
    // "*.log" stands between the two directories and must be consumed by --exclude; were it taken
    // as a positional, the list would have three entries.
    EXPECT_EQ(p.commandLine.directories, (Arguments{"a", "b"}));
    // Both spellings of the option add to one list, in the order given; a later --exclude does not
    // replace an earlier one.
    EXPECT_EQ(p.commandLine.exclusions, (Arguments{"*.log", "/out/"}));
    EXPECT_TRUE(p.commandLine.noIgnore);
  }
  {
    const ParsedCommandLine p = parseCommandLine({"update", "i.qlx", "--lists", "/l"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commandLine.command, Command::Update);
    EXPECT_EQ(p.commandLine.indexFile, "i.qlx");
    EXPECT_EQ(p.commandLine.listDirectory, "/l");
  }
  {
    const ParsedCommandLine p = parseCommandLine({"search", "i.qlx", "index", "quick*"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commandLine.command, Command::Search);
    EXPECT_EQ(p.commandLine.indexFile, "i.qlx");
    // The first positional is the index file and the rest are query words. The asterisk reaches
    // the query untouched.
    EXPECT_EQ(p.commandLine.query, (Arguments{"index", "quick*"}));
  }
  {
    // Options may split the query: 3 goes to --item and 12 is attached to --hit, which leaves
    // "abc" and "def" as the words, in order.
    const ParsedCommandLine p =
        parseCommandLine({"view", "i.qlx", "--item", "3", "abc", "--hit=12", "def", "--raw"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commandLine.command, Command::View);
    EXPECT_EQ(p.commandLine.query, (Arguments{"abc", "def"}));
    EXPECT_EQ(p.commandLine.item, 3);
    EXPECT_EQ(p.commandLine.hit, 12);
    EXPECT_TRUE(p.commandLine.raw);
  }
  {
    const ParsedCommandLine p = parseCommandLine({"view", "i.qlx", "abc"});
    ASSERT_TRUE(p.ok) << p.error;
    // Item and hit count from 1, the lowest value the parser accepts, so leaving them out means
    // the first hit in the first item.
    EXPECT_EQ(p.commandLine.item, 1);
    EXPECT_EQ(p.commandLine.hit, 1);
    EXPECT_FALSE(p.commandLine.raw);
  }
  {
    // After "--" an argument that begins with '-' is a query word; "-" alone always is.
    const ParsedCommandLine p = parseCommandLine({"search", "i.qlx", "-", "--", "--raw", "-x"});
    ASSERT_TRUE(p.ok) << p.error;
    // The "--" itself is dropped from the query. Without it "--raw" would be refused, as search
    // has no such option.
    EXPECT_EQ(p.commandLine.query, (Arguments{"-", "--raw", "-x"}));
  }
}

// Each row spells one command twice, with the switches before the command word and after it, and
// the two parses must agree field by field.
TEST(CommandLine, TheSwitchesOfEveryCommandMayComeBeforeItsWord) {
  const struct {
    const char* name;
    Arguments before;
    Arguments after;
  } rows[] = {
      {"classic-build",
       {"--classic", "build", "d", "-o", "f"},
       {"build", "d", "-o", "f", "--classic"}},
      {"both-view",
       {"--raw-documents", "--classic", "view", "f", "abc"},
       {"view", "f", "abc", "--classic", "--raw-documents"}},
      {"classic-search-past-the-end-of-options",
       {"--classic", "search", "f", "--", "--classic"},
       {"search", "--classic", "f", "--", "--classic"}},
      {"classic-info", {"--classic", "info", "f"}, {"info", "f", "--classic"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ParsedCommandLine before = parseCommandLine(row.before);
    const ParsedCommandLine after = parseCommandLine(row.after);
    ASSERT_TRUE(before.ok) << before.error;
    ASSERT_TRUE(after.ok) << after.error;
    // Two parses that both lost the switch would still agree with each other, so its value is
    // pinned here. This requires --classic in every row of the table.
    EXPECT_TRUE(before.commandLine.classic);
    EXPECT_EQ(before.commandLine.command, after.commandLine.command);
    EXPECT_EQ(before.commandLine.classic, after.commandLine.classic);
    EXPECT_EQ(before.commandLine.rawDocuments, after.commandLine.rawDocuments);
    EXPECT_EQ(before.commandLine.indexFile, after.commandLine.indexFile);
    EXPECT_EQ(before.commandLine.directory, after.commandLine.directory);
    // In the search row the second "--classic" follows "--", so it has to remain a query word in
    // both spellings, although the same text was also given as a switch.
    EXPECT_EQ(before.commandLine.query, after.commandLine.query);
  }
  // A leading switch with no command word is normally refused with "no command given"; a request
  // for help after it still counts.
  EXPECT_EQ(parseCommandLine({"--classic", "--help"}).commandLine.command, Command::Help);
  EXPECT_NE(helpText().find("--classic and --raw-documents may come before the command word"),
            std::string::npos);
}

// Help has to be settled before the required arguments are checked: {"search", "--help"} names no
// index file and {"build", "d", "-h"} no output, and both would otherwise be refused.
TEST(CommandLine, HelpAndVersionWhereverAsked) {
  const struct {
    Arguments arguments;
    Command command;
  } rows[] = {
      {{"--help"}, Command::Help},
      {{"-h"}, Command::Help},
      {{"help"}, Command::Help},
      {{"search", "--help"}, Command::Help},
      {{"build", "d", "-h"}, Command::Help},
      {{"--version"}, Command::Version},
      {{"version"}, Command::Version},
  };
  for (const auto& row : rows) {
    // front() and back() need at least one argument, so an empty command line cannot be a row
    // here; it is covered among the refusals.
    SCOPED_TRACE(row.arguments.front() + " " + row.arguments.back());
    const ParsedCommandLine p = parseCommandLine(row.arguments);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.commandLine.command, row.command);
  }
  EXPECT_NE(helpText().find("64"), std::string::npos);
  // The text is compared whole, so a change of either the program version or the index format
  // version has to be made here too.
  EXPECT_EQ(versionText(), "quillonet-cli 1.0beta\nindex file format version 10\n");
}

TEST(CommandLine, RefusesWhatItCannotRun) {
  const struct {
    const char* name;
    Arguments arguments;
    const char* error;
  } rows[] = {
      {"nothing", {}, "no command given"},
      {"unknown-command", {"frobnicate"}, "unknown command 'frobnicate'"},
      {"unknown-leading-option", {"--verbose"}, "unknown option '--verbose'"},
      {"switches-without-command", {"--classic", "--raw-documents"}, "no command given"},
      {"unknown-option-after-leading-switch",
       {"--classic", "--verbose", "info", "f"},
       "unknown option '--verbose'"},
      {"leading-switch-with-value",
       {"--classic=1", "info", "f"},
       "option '--classic' takes no value"},
      {"leading-switch-not-of-the-command",
       {"--raw-documents", "search", "f", "abc"},
       "unknown option '--raw-documents' for search"},
      {"build-without-output", {"build", "docs"}, "build needs the index file to write: -o FILE"},
      {"build-output-without-value", {"build", "docs", "-o"}, "option '-o' needs a value"},
      {"build-two-directories-classic",
       {"build", "a", "b", "-o", "f", "--classic"},
       "with --classic, build takes one directory and leaves nothing out"},
      {"build-exclude-classic",
       {"--classic", "build", "a", "--exclude", "*.log", "-o", "f"},
       "with --classic, build takes one directory and leaves nothing out"},
      {"build-empty-exclude",
       {"build", "a", "--exclude=", "-o", "f"},
       "option '--exclude' needs a pattern"},
      {"build-no-directory", {"build", "-o", "f"}, "build takes at least one directory, DIR"},
      {"build-empty-lists",
       {"build", "d", "-o", "f", "--lists="},
       "option '--lists' needs a directory"},
      {"flag-with-value",
       {"build", "d", "-o", "f", "--no-subdirs=1"},
       "option '--no-subdirs' takes no value"},
      {"view-option-for-search",
       {"search", "f", "abc", "--raw"},
       "unknown option '--raw' for search"},
      {"build-option-for-view", {"view", "f", "abc", "-o", "x"}, "unknown option '-o' for view"},
      {"search-without-query",
       {"search", "f"},
       "search takes an index file and a query: FILE QUERY..."},
      {"view-without-anything", {"view"}, "view takes an index file and a query: FILE QUERY..."},
      {"info-without-file", {"info"}, "info takes one index file, FILE"},
      {"info-two-files", {"info", "a", "b"}, "info takes one index file, FILE"},
      {"item-zero",
       {"view", "f", "abc", "--item", "0"},
       "option '--item' needs a whole number from 1 up, not '0'"},
      {"item-negative",
       {"view", "f", "abc", "--item=-2"},
       "option '--item' needs a whole number from 1 up, not '-2'"},
      {"hit-not-a-number",
       {"view", "f", "abc", "--hit", "x"},
       "option '--hit' needs a whole number from 1 up, not 'x'"},
      {"hit-trailing-garbage",
       {"view", "f", "abc", "--hit", "2x"},
       "option '--hit' needs a whole number from 1 up, not '2x'"},
      {"hit-too-large",
       {"view", "f", "abc", "--hit", "2147483648"},
       "option '--hit' needs a whole number from 1 up, not '2147483648'"},
      {"hit-empty",
       {"view", "f", "abc", "--hit="},
       "option '--hit' needs a whole number from 1 up, not ''"},
  };
  // The numeric rows probe the edges: 0 and -2 lie below the minimum of 1, 2147483648 is one more
  // than a signed 32-bit integer holds, and "2x" shows that the whole value must be a number, not
  // just its start.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ParsedCommandLine p = parseCommandLine(row.arguments);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, row.error);
  }
  // The largest 32-bit number is still a number.
  EXPECT_TRUE(parseCommandLine({"view", "f", "abc", "--hit", "2147483647"}).ok);
}

// In the last case C3 BC becomes FC and C3 9F becomes DF, while the three bytes E6 97 A5 are one
// character that 1252 lacks and give a single '?'. The literals are broken before "e" because a
// hex escape takes in every hex digit that follows it.
TEST(CommandLine, QueryArgumentsBecomeOne1252Text) {
  EXPECT_EQ(queryText({"index", "quick*"}), "index quick*");
  // One blank between arguments, whatever they hold; an empty argument keeps its place.
  EXPECT_EQ(queryText({" a", "", "b "}), " a  b ");
  // UTF-8 is encoded, an argument that is not UTF-8 is taken as it is, per argument.
  EXPECT_EQ(queryText({"gr\xC3\xBC\xC3\x9F"
                       "e",
                       "K\xF6ln", "\xE6\x97\xA5x"}),
            "gr\xFC\xDF"
            "e K\xF6ln ?x");
}

// Relative paths are tidied as text: empty and "." segments and a trailing slash go, so
// "./docs//sub/." under /work gives /work/docs/sub. A ".." stays, since folding it could name
// another directory where the segment before it is a symbolic link.
TEST(DirectoryArgument, RelativeDirectoriesHangOffTheCurrentDirectory) {
  const struct {
    const char* directory;
    const char* current;
    const char* expected;
  } rows[] = {
      {"/abs/docs", "/work", "/abs/docs"},
      {"/abs/docs/", "/work", "/abs/docs/"},  // absolute: as given
      {"docs", "/work", "/work/docs"},
      {"docs/sub/", "/work", "/work/docs/sub"},
      {"./docs//sub/.", "/work", "/work/docs/sub"},
      {".", "/work", "/work"},
      {"../up", "/work/main", "/work/main/../up"},
      {"docs", "", "/docs"},  // the current directory is the root
      {".", "", ""},
      {"", "/work", "/work"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.directory);
    // The current directory is passed in as an argument, so the expected paths do not depend on
    // where the test is run.
    EXPECT_EQ(absoluteDirectory(row.directory, row.current), row.expected);
  }
}

// The caption, a colon and the text form one line, with a blank where the message had a line
// break. A blank at the end of the caption is dropped, giving "Check:" and not "Check :".
TEST(TerminalDialog, PrintsEachMessageAsOneLine) {
  const struct {
    const char* name;
    Message message;
    std::string line;
  } rows[] = {
      {"one-line-notice", messages::notFoundInIndex(), "Message: Not found in index"},
      {"two-lines", messages::indexInfo("/d", 12, 3),
       "Message: Index for directory : /d Number of words in index: 12 in 3 documents."},
      {"path-in-utf8-stays",
       messages::fileOpenFailed("Error 2: file not found", "/x/K\xC3\xB6ln.txt"),
       "Check while file open procedure: Error 2: file not found /x/K\xC3\xB6ln.txt"},
      {"path-in-1252-is-decoded",
       messages::documentOpenFailed("Error 5: file access denied", "/x/K\xF6ln.txt"),
       "Message: Error 5: file access denied /x/K\xC3\xB6ln.txt"},
      {"caption-with-trailing-blank", messages::wrongVersion("/i.qlx"),
       "Check: Verkeerde versie van de file: /i.qlx"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The output is UTF-8 whichever encoding the path came in: the lone byte F6 is decoded to C3
    // B6, but a path that already holds C3 B6 must not be encoded a second time.
    EXPECT_EQ(messageLine(row.message), row.line);
  }
}

}  // namespace
}  // namespace quillonet::cli
