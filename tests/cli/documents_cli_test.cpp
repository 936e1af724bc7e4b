// quillonet-cli over documents as a Linux user keeps them: text in UTF-8 and UTF-16,
// list files with LF line ends, and the switch that reads everything byte for byte as
// before. The fixtures and how each was made: tests/documents/fixtures/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "testing/cli_run.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::CliOutcome;
using testing::readFile;
using testing::TempDir;
using Lines = std::vector<std::string>;

// The directory macro has to expand to a string literal, because it is joined to the program name
// by literal concatenation.
const std::string kCli = QUILLONET_BIN_DIR "/quillonet-cli";
const std::string kFixtures = QUILLONET_FIXTURE_DIR;
// Built from kFixtures, so it must stay below it: objects at namespace scope are initialised in
// the order they are defined within a file.
const std::string kLists = kFixtures + "/lists";

CliOutcome cli(const TempDir& dir, const std::vector<std::string>& arguments) {
  return testing::runCliProgram(kCli, arguments, dir.path());
}

// Empty output gives an empty list, and a last line without a line end still counts. Only LF
// splits, so a CR would stay at the end of its line and make a comparison fail.
Lines linesOf(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The folder's documents indexed with --raw-documents give exactly the index the
// program made before documents were converted, and with --classic alone the one it
// made before Unicode's words (kept in expected/, with the folder's path as @DIR@): PDF,
// Office and UTF-16 files included, byte for byte in the text file that --classic saves.
TEST(DocumentsCli, TheClassicSwitchesGiveTheIndexOfBeforeByteForByte) {
  const TempDir dir;
  const struct {
    bool raw;
    std::string folder;
    const char* expected;
  } rows[] = {
      {true, "", "documents.raw.qlx"},
      {true, "/text", "text.raw.qlx"},
      {false, "", "documents.classic.qlx"},
      {false, "/text", "text.classic.qlx"},
  };
  for (const auto& [raw, folder, expected] : rows) {
    SCOPED_TRACE(expected);
    const std::string index = dir.file("raw.qlx");
    // The lists, the expected indexes and the broken documents lie in folders below the fixtures,
    // so --no-subdirs keeps them out of the rows that index the top folder.
    std::vector<std::string> arguments{"build", kFixtures + folder, "--no-subdirs", "--lists",
                                       kLists,  "--classic",        "-o",           index};
    if (raw) arguments.emplace_back("--raw-documents");
    const CliOutcome built = cli(dir, arguments);
    // All rows write to the same index path, so success must be certain before the file is read;
    // otherwise the index of the row before could be compared instead.
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // The folder's path stands in the index both as a line of its own, ended by CR, and in front
    // of document names. Matching the CR or the slash along with it leaves alone a longer name
    // that merely starts with the same path.
    const std::string made = replaceAll(readFile(index), kFixtures + folder + "\r", "@DIR@\r");
    EXPECT_EQ(replaceAll(made, kFixtures + folder + "/", "@DIR@/"),
              readFile(kFixtures + "/expected/" + expected));
  }
}

TEST(DocumentsCli, TextInEveryEncodingAndUtf8NamesAreFound) {
  const TempDir dir;
  const std::string index = dir.file("text.qlx");
  const std::string text = kFixtures + "/text";
  ASSERT_EQ(cli(dir, {"build", text, "--lists", kLists, "-o", index}).exitCode, 0);
  const struct {
    const char* word;
    Lines found;
  } rows[] = {
      {"könig", {text + "/utf8.txt"}},
      {"café", {text + "/utf8.txt"}},
      {"größe", {text + "/utf16le.u16"}},
      {"äpfel", {text + "/utf16be.b16"}},
      {"müller", {text + "/latin1.lat"}},
      {"mark", {text + "/utf8mark.bom"}},
      {"ascii", {text + "/Weiß Notizen.nam"}},
      // A word of the UTF-8 name only.
      {"weiß", {text + "/Weiß Notizen.nam"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    // The whole output is compared, so a word that also turns up in a second document fails the
    // row, as does a missing one.
    EXPECT_EQ(linesOf(cli(dir, {"search", index, row.word}).out), row.found);
  }
  // The stray letters of UTF-8 read as 1252 are gone.
  EXPECT_EQ(cli(dir, {"search", index, "nig"}).exitCode, 1);

  // The query is in lower case but the text shown keeps its capitals. With no --item or --hit the
  // first hit is viewed.
  const CliOutcome viewed = cli(dir, {"view", index, "könig"});
  EXPECT_NE(viewed.out.find("König Jürgen Straße"), std::string::npos) << viewed.out;
  // Read byte for byte the documents give the classic words of 1252.
  const std::string rawIndex = dir.file("raw.qlx");
  // Unconverted, the ö of "König" stays the two bytes C3 B6, which 1252 reads as Ã and ¶. The
  // second is no letter, so the word falls apart there, and that is where a stray "nig" comes
  // from.
  ASSERT_EQ(
      cli(dir, {"build", text, "--lists", kLists, "-o", rawIndex, "--raw-documents"}).exitCode, 0);
  const CliOutcome raw = cli(dir, {"view", rawIndex, "könig", "--raw-documents"});
  EXPECT_EQ(raw.out.find("König"), std::string::npos) << raw.out;
}

TEST(DocumentsCli, EveryKindOfDocumentIsFoundAndViewed) {
  const TempDir dir;
  const std::string index = dir.file("documents.qlx");
  const CliOutcome built =
      cli(dir, {"build", kFixtures, "--no-subdirs", "--lists", kLists, "-o", index});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const std::string f = kFixtures + "/";
  const struct {
    const char* word;
    Lines found;
  } rows[] = {
      {"lighthouse", {f + "letter.pdf"}},
      {"jürgen", {f + "letter.pdf", f + "report.docx", f + "report.odt", f + "report.epub"}},
      {"köln", {f + "report.docx", f + "report.odt", f + "report.epub"}},
      {"drossel", {f + "report.docx", f + "report.odt", f + "report.epub"}},
      {"ferry", {f + "slides.pptx", f + "slides.odp"}},
      {"müsli", {f + "sheet.xlsx", f + "sheet.ods"}},
  };
  // The order of the documents is part of the expectation and is not alphabetical: report.odt
  // comes before report.epub. Sorting the rows would break the comparison.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(linesOf(cli(dir, {"search", index, row.word}).out), row.found);
  }
  // The noise of packed streams is gone.
  EXPECT_EQ(cli(dir, {"search", index, "contentxmlpk"}).exitCode, 1);
  // The phrase stands on a second page, so this also shows that reading goes on past the first.
  const CliOutcome viewed = cli(dir, {"view", index, "tide"});
  EXPECT_NE(viewed.out.find("Page two speaks of Jürgen and the tide"), std::string::npos)
      << viewed.out;
}

TEST(DocumentsCli, BrokenDocumentsAreReportedOnceAndIndexedByName) {
  const TempDir dir;
  const std::string index = dir.file("broken.qlx");
  std::string patterns = "10\r\n";
  for (int i = 0; i < 10; ++i) patterns += "free\r\n";
  // This pattern takes a name with any extension, so every kind of broken file gets into the
  // build.
  patterns += "*.*\r\n";
  dir.write("lists/file_extensions_for_index.txt", patterns);
  dir.write("lists/no_index_words.txt", readFile(kLists + "/no_index_words.txt"));
  const std::string broken = kFixtures + "/broken";
  const CliOutcome built = cli(dir, {"build", broken, "--lists", dir.file("lists"), "-o", index});
  // A document that cannot be read does not fail the build; it shows only in the messages on
  // standard error.
  ASSERT_EQ(built.exitCode, 0) << built.err;
  Lines reported;
  for (const std::string& line : linesOf(built.err))
    if (line.find("Indexed by its name only") != std::string::npos) reported.push_back(line);
  // Sorting removes any dependence on the order in which documents are reported. The reason
  // precedes the path in each line, so expected entries are ordered by reason first, and a new one
  // has to go in its sorted place.
  std::sort(reported.begin(), reported.end());
  const std::string prefix = "Message: Indexed by its name only: ";
  // Comparing the full list also catches repeats: a document reported twice would leave an
  // additional line in `reported`.
  EXPECT_EQ(reported, (Lines{prefix + "damaged or truncated " + broken + "/crc.docx",
                             prefix + "damaged or truncated " + broken + "/cut.docx",
                             prefix + "damaged or truncated " + broken + "/cut.epub",
                             prefix + "damaged or truncated " + broken + "/cut.odt",
                             prefix + "damaged or truncated " + broken + "/cut.pptx",
                             prefix + "damaged or truncated " + broken + "/cut.xlsx",
                             prefix + "damaged or truncated " + broken + "/truncated.pdf",
                             prefix + "declares XML entities " + broken + "/laughs.docx",
                             prefix + "encrypted or password-protected " + broken + "/locked.epub",
                             prefix + "encrypted or password-protected " + broken + "/locked.odt",
                             prefix + "encrypted or password-protected " + broken + "/locked.pdf",
                             prefix + "took too long to read " + broken + "/endless-page.pdf",
                             prefix + "unpacks to too much data " + broken + "/bomb.docx"}))
      << built.err;
  // Each word is a part of a file name, and exit code 0 means something was found. "cut" is shared
  // by five files and "endless" comes from endless-page.pdf.
  for (const char* name : {"truncated", "locked", "cut", "crc", "bomb", "laughs", "endless"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(cli(dir, {"search", index, name}).exitCode, 0);
  }
  // Neither word occurs in a file name reported above, so a hit would mean that content read
  // before the document was given up had reached the index.
  EXPECT_EQ(cli(dir, {"search", index, "bombword"}).exitCode, 1);
  EXPECT_EQ(cli(dir, {"search", index, "laughword"}).exitCode, 1);
}

TEST(DocumentsCli, ListFilesWithLfLineEndsWorkUnlessReadRaw) {
  const TempDir dir;
  std::string patterns = "10\n";
  for (int i = 0; i < 10; ++i) patterns += "free\n";
  // The pattern is in upper case and the document is a.txt, so the search for "alpha" below also
  // depends on patterns ignoring case.
  patterns += "*.TXT\n";
  dir.write("lists/file_extensions_for_index.txt", patterns);
  dir.write("lists/no_index_words.txt", "10\n1\n2\n3\n4\n5\nend\n");
  dir.write("tree/a.txt", "alpha beta end\n");
  const std::string index = dir.file("lf.qlx");
  const CliOutcome built =
      cli(dir, {"build", dir.file("tree"), "--lists", dir.file("lists"), "-o", index});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // "Verkeerde" opens the message about a file of the wrong version, which is how a list file with
  // unsuitable line ends is reported.
  EXPECT_EQ(built.err.find("Verkeerde"), std::string::npos) << built.err;
  EXPECT_EQ(linesOf(cli(dir, {"search", index, "alpha"}).out), Lines{dir.file("tree/a.txt")});
  // "end" is a stop word of the LF stop-word file.
  EXPECT_EQ(cli(dir, {"search", index, "end"}).exitCode, 1);

  // Read raw, the LF list files are refused. The build names the same index path in which "alpha"
  // was found a moment ago, so the search after it also shows that the earlier index is not still
  // answering.
  const CliOutcome raw = cli(dir, {"build", dir.file("tree"), "--lists", dir.file("lists"),
                                   "--raw-documents", "--classic", "-o", index});
  EXPECT_NE(raw.err.find("Verkeerde versie van de file"), std::string::npos) << raw.err;
  EXPECT_EQ(cli(dir, {"search", index, "alpha"}).exitCode, 1);
}

}  // namespace
}  // namespace quillonet
