/*
 * Runs the quick view on small built documents and compares the memo lines with lines worked out
 * by hand. A test writes a document, lists its path in the recording window, sets the query words
 * and the hit number in the program, and then calls showQuickView or one of the button functions.
 * Most documents are zero bytes with a few words at chosen places, so that a start, end or skip
 * that is off by one changes the text shown. The window and the program live as long as a fixture,
 * so the table tests set their state anew for each row.
 */
#include "query/quick_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/quick_view_command.h"
#include "support/fold_upper.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

using Lines = std::vector<std::string>;

// The whole memo in this case, so comparing with it also shows that neither the searching message
// nor an earlier stretch was left behind.
const Lines kNoMoreMatches = {"  ", "  ", "       no more matches found in document"};

// The path stands alone on the fourth line, index 3, with a comma after it. The test of names
// outside ASCII reads that line by its index.
Lines missingDocumentLines(const std::string& path) {
  return {"  ", "  ", " Document:", " " + path + ",", " ", " doesn't exist anymore."};
}

QueryWordList queryWordsOf(std::initializer_list<std::string_view> words) {
  QueryWordList list;
  // Folded to upper case, the form in which the program holds its words: "abc" is stored as "ABC".
  // The caller must not pass more words than the list has room for.
  for (std::string_view word : words) list.words[list.count++] = foldUpper(word);
  return list;
}

// `size` zero bytes: a separator for the hit search and never shown, so that the bytes
// placed into it stand alone.
std::string unshown(std::size_t size) { return std::string(size, '\0'); }

// Places `text` at the 0-based `index`.
void put(std::string& bytes, std::size_t index, std::string_view text) {
  // Replaces as many bytes as it puts in, so the size and the places of all other bytes stay the
  // same. The text must fit before the end, or the string would grow.
  bytes.replace(index, text.size(), text);
}

// The words one after the other, each ended by a carriage return at 500, 1000, ... so
// that the stretch of an occurrence begins with that occurrence's line.
std::string spacedWords(std::initializer_list<std::string_view> words) {
  // One stretch of 500 bytes for each word and one more at the end, so the last word also has
  // zeros after it.
  std::string bytes = unshown(500 * (words.size() + 1));
  std::size_t end = 500;
  for (std::string_view word : words) {
    // For "abc" and an end of 500 the letters take the indexes 496 to 498 and the carriage return
    // 499, which is byte 500. The occurrence is therefore counted at 500, and its stretch starts
    // at byte 302, after any earlier word.
    put(bytes, end - 1 - word.size(), word);
    put(bytes, end - 1, "\r");
    end += 500;
  }
  return bytes;
}

class QuickViewTest : public ::testing::Test {
 protected:
  // The .wpd documents are found with "*.WPD", so their header is passed over.
  QuickViewTest() {
    t.program.programDirectory = dir.mkdir("program");
    dir.write("program/file_extensions_for_index.txt",
              "10\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n*.TXT\r\n*.WPD\r\n");
  }
  // Lists one document holding `bytes` and selects none.
  std::string list(std::string_view name, std::string_view bytes) {
    const std::string path = dir.write(name, bytes);
    window().results = {path};
    // With nothing selected the view takes the first document of the list, here the one just
    // written.
    window().selected = -1;
    return path;
  }
  // Calls the view itself and not a button, so the query box is not parsed and the hit number is
  // used as given.
  Lines view(std::string_view name, std::string_view bytes,
             std::initializer_list<std::string_view> words, std::int32_t hitNumber = 1) {
    list(name, bytes);
    t.program.queryWords = queryWordsOf(words);
    t.program.hitNumber = hitNumber;
    showQuickView(t.program, t.views);
    return window().memo;
  }
  // The first memo line: the line of the occurrence shown by a spacedWords document.
  std::string shownLine() const { return t.mainWindow.memo.empty() ? "" : t.mainWindow.memo[0]; }
  testing::RecordingMainWindow& window() { return t.mainWindow; }

  TempDir dir;
  TestProgram t;
};

// ---------------------------------------------------------------------------------------
// What the stretch shows of each byte (the occurrence lies within the first 200 bytes,
// so the stretch starts with the first byte).

struct ShowCase {
  const char* name;
  const char* fileName;
  std::string bytes;
  Lines memo;
};

// Each row is searched for "abc" as a whole word, so that word must stand alone somewhere in the
// bytes, also where the row is about something else.
TEST_F(QuickViewTest, ShowsEachByteByItsRules) {
  // Filled with the searched word and line ends: if the header were read, the first occurrence
  // would lie in it and its lines would be shown. The loop reaches 4,244 bytes, so the cut leaves
  // "ab" at the end.
  const std::string wpdHeader = [] {
    std::string header;
    while (header.size() < 4242) header += "abc\r";
    header.resize(4242);
    return header;
  }();
  // The expected text follows from counting the bytes passed over. In "FORMTEXT123 zz" the F and 8
  // more bytes reach up to the "1", which leaves "23 zz"; in `XG "q"12ok` the byte after the
  // closing quote is the "1", which leaves "2ok".
  const ShowCase cases[] = {
      {"carriage return, line feed alone and CR LF each start one line",
       "a.txt",
       "abc\r\nline\ntwo\rthree\n\nfour",
       {"abc", "line", "two", "three", "", "four"}},
      {"bytes 7 and 128 show as a blank", "a.txt", "abc\x07x\x80y", {"abc x y"}},
      {"a dot is never shown", "a.txt", "U.S.A. abc e.g.", {"USA abc eg"}},
      {"tab, control codes and codes above 127 that are no letters are dropped",
       "a.txt",
       "abc\tx\x01y\xEBz\xE4\x9C",
       {"abcxyz\xE4"}},
      {"the last line is added even when empty", "a.txt", "abc\r", {"abc", ""}},
      {"soft hyphen: the hyphen and the byte after it are passed over",
       "a.txt",
       "abc \\-xdef",
       {"abc def"}},
      {"a backslash without hyphen is shown", "a.txt", "abc \\x", {"abc \\x"}},
      {"code 212 '_' and the 12 bytes after the '_' are passed over",
       "a.txt",
       "abc \xD4_123456789012def",
       {"abc def"}},
      {"212 without '_' is dropped alone", "a.txt", "abc \xD4x", {"abc x"}},
      {"rtf: control words, groups, '}' and \\'a8 \\'e8",
       "a.rtf",
       "{\\rtf1 abc}\\par next\\tab x\\'a8y\\'e8z{\\b bold}",
       {" abc next xyz bold"}},
      {"rtf: \\fi \\li \\widctlpar \\nowidctlpar",
       "UPPER.RTF",
       "abc\\fi-360\\li720 x\\widctlpar y\\nowidctlpar z",
       {"abc x y z"}},
      {"rtf: an advance that meets the end of the document ends the display",
       "a.rtf",
       "abc \\parxyz",
       {"abc "}},
      {"'}' is shown outside rtf documents", "a.txt", "abc}", {"abc}"}},
      {"doc: XE field code, its quoted text and the byte after the quote",
       "a.doc",
       "see XE \"index entry\"ab more abc",
       {"see b more abc"}},
      {"doc: XG field code", "A.DOC", "abc XG \"q\"12ok", {"abc 2ok"}},
      {"doc: FORMTE and the 8 bytes after its F", "a.doc", "abc FORMTEXT123 zz", {"abc 23 zz"}},
      {"doc: a rule works on the byte the rule before moved to",
       "a.doc",
       "abc XE \"q\"zFORMTEXT12345",
       {"abc 2345"}},
      {"doc: XE without a blank after it is shown", "a.doc", "abc XE\"q\"", {"abc XE\"q\""}},
      {"word-processor rules only for their kind",
       "a.txt",
       "abc XE \"q\"x\\par y",
       {"abc XE \"q\"x\\par y"}},
      {"wpd: the header is never looked at", "a.wpd", wpdHeader + "\rxyz abc", {"", "xyz abc"}},
  };
  for (const ShowCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(view(row.fileName, row.bytes, {"abc"}), row.memo);
    EXPECT_EQ(window().memoScrolls, 1);
    // The window serves all rows, so without this the count would grow from row to row.
    window().memoScrolls = 0;
  }
}

// ---------------------------------------------------------------------------------------
// Block boundaries: the skips and advances read the next 1,024-byte block as soon as the
// position stands on the last byte of a block, which passes over that byte and the first
// byte of the new block in one step.

struct BoundaryCase {
  const char* name;
  const char* fileName;
  std::size_t index;  // 0-based; byte 1,024 of the file is index 1,023
  std::string bytes;
  std::string shown;
};

TEST_F(QuickViewTest, SkipsAndAdvancesAcrossBlockBoundaries) {
  // With code 212 at index 1,022 the '_' is the last byte of the block. The first of the 13 steps
  // passes over it and the "1" together, so the steps end after the "X" and "ok" is left. In the
  // rtf row at 1,016 the blank after "QRS" falls on index 1,023 and is passed over with the "U";
  // the advance stops at the next blank, before "W".
  const BoundaryCase cases[] = {
      {"soft hyphen split by the block end is shown", "a.txt", 1023, "\\-xyz", "abc\\-xyz"},
      {"soft hyphen ending a block skips one byte more", "a.txt", 1022, "\\-xyz", "abcz"},
      {"soft hyphen inside a block", "a.txt", 1000, "\\-xyz", "abcyz"},
      {"212 '_' split by the block end is no code", "a.txt", 1023, "\xD4_123456789012ok",
       "abc_123456789012ok"},
      {"212 '_' ending a block skips one byte more", "a.txt", 1022, "\xD4_123456789012Xok",
       "abcok"},
      {"212 '_' inside a block", "a.txt", 900, "\xD4_123456789012Xok", "abcXok"},
      {"rtf: a blank that is the last byte of a block never stops an advance", "a.rtf", 1016,
       "\\parQRS UV W", "abc W"},
      {"rtf: the same inside a block", "a.rtf", 900, "\\parQRS UV W", "abc UV W"},
  };
  for (const BoundaryCase& row : cases) {
    SCOPED_TRACE(row.name);
    // The occurrence ends at byte 600: the stretch runs from byte 402 past the block end.
    std::string bytes = unshown(1100);
    // The letters take the indexes 596 to 598, and the zero after them is byte 600, the separator
    // that completes the word.
    put(bytes, 596, "abc");
    put(bytes, row.index, row.bytes);
    EXPECT_EQ(view(row.fileName, bytes, {"abc"}), Lines{row.shown});
  }
}

TEST_F(QuickViewTest, SoftHyphenEndingABlockJoinsTheWordAcrossIt) {
  // "ab\-" ends the first block; the skip passes over '-', 'Q' and 'Z', so the word is
  // ABCD, found with the last byte counted 1,026.
  std::string bytes = unshown(1100);
  put(bytes, 1020, "ab\\-QZcd");
  // The shown text leaves out the same bytes as the search did, so both must move across the block
  // end alike.
  EXPECT_EQ(view("a.txt", bytes, {"abcd"}), Lines{"abcd"});
  // This word would be found if the skip passed over just '-' and 'Q', as it does inside a block.
  EXPECT_EQ(view("a.txt", bytes, {"abzcd"}), kNoMoreMatches);
}

// ---------------------------------------------------------------------------------------
// Where the stretch starts and ends, by the byte count P of the occurrence.

struct StretchCase {
  const char* name;
  std::size_t size;
  // The byte meant is the zero after the letters, whose count is P.
  std::vector<std::size_t> hitEnds;  // 1-based bytes that end an "abc"
  std::int32_t hitNumber;
  std::vector<std::pair<std::size_t, char>> markers;  // 1-based
  std::string shown;
};

TEST_F(QuickViewTest, StretchRunsFrom200BeforeTo800AfterTheOccurrence) {
  // The rows around 1,024 differ by one byte in P. With P 1224 the count is 1,024 at the block
  // end, equal to P - 200, so the showing starts with byte 1,025, the "N". With P 1225 it is still
  // below 1,025, so two more bytes are passed over and "N" is lost. At the other end P 224 gives
  // 1,024, reached at the block end, while P 225 reads on and shows bytes 1,025 and 1,026.
  const StretchCase cases[] = {
      {"P 5000: bytes 1..4801 passed over, 4802..5801 shown",
       7000,
       {1000, 3000, 5000},
       3,
       {{4801, 'x'}, {4802, 'y'}, {5801, 'z'}, {5802, 'w'}},
       "yabcz"},
      {"P 200 starts with byte 1", 400, {200}, 1, {{1, 'p'}, {2, 'q'}}, "pqabc"},
      {"P 201 passes over bytes 1 and 2", 400, {201}, 1, {{1, 'p'}, {2, 'q'}, {3, 'r'}}, "rabc"},
      {"the pass-over stops inside a block", 1300, {1221}, 1, {{1024, 'M'}, {1025, 'N'}}, "MNabc"},
      {"the pass-over stopping one byte before the block end loses that byte",
       1300,
       {1222},
       1,
       {{1024, 'M'}, {1025, 'N'}},
       "Nabc"},
      {"the pass-over stopping at the block end",
       1300,
       {1223},
       1,
       {{1024, 'M'}, {1025, 'N'}},
       "Nabc"},
      {"the pass-over goes to the next block only while the count is below P - 200",
       1300,
       {1224},
       1,
       {{1024, 'M'}, {1025, 'N'}},
       "Nabc"},
      {"the pass-over goes on in the next block",
       1300,
       {1225},
       1,
       {{1024, 'M'}, {1025, 'N'}},
       "abc"},
      {"the stretch reads no further block once the count is P + 800",
       1300,
       {224},
       1,
       {{1024, 'x'}, {1025, 'y'}},
       "abcx"},
      {"the stretch goes on in the next block below P + 800",
       1300,
       {225},
       1,
       {{1024, 'x'}, {1025, 'y'}, {1026, 'z'}, {1027, 'w'}},
       "abcxyz"},
  };
  for (const StretchCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::string bytes = unshown(row.size);
    // For an end of 200 the letters are the bytes 197 to 199, and byte 200 stays zero as the
    // separator.
    for (std::size_t end : row.hitEnds) put(bytes, end - 4, "abc");
    // Set after the words, so a marker must not fall on one of their letters. It stands between
    // zeros, which separate words, and so does not join an "abc".
    for (const auto& [position, marker] : row.markers) bytes[position - 1] = marker;
    EXPECT_EQ(view("a.txt", bytes, {"abc"}, row.hitNumber), Lines{row.shown});
  }
}

// ---------------------------------------------------------------------------------------
// Which occurrence is shown.

struct CountCase {
  const char* name;
  std::vector<std::string_view> queryWords;
  std::vector<std::string> shownByHitNumber;  // then no more matches
};

// The hit number runs over the words of the text, not over each query word by itself: "abc" and
// "def" together give "def", "abc" and "DEF" as they stand in the document.
TEST_F(QuickViewTest, CountsTheOccurrencesOfAllQueryWordsInTextOrder) {
  // 40 letters, more than the 30 that are compared, so the first 30 find it while 31 find nothing.
  const std::string longWord = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const std::string bytes =
      spacedWords({"def", "xyz", "abc", "ab", "DEF", "abcd", "abx", "aBcX", "U.S.A.", longWord});
  const CountCase cases[] = {
      {"two words together", {"abc", "def"}, {"def", "abc", "DEF"}},
      {"a word both accept counts once", {"abc", "abc*"}, {"abc", "abcd", "aBcX", longWord}},
      {"prefix", {"abc*"}, {"abc", "abcd", "aBcX", longWord}},
      {"dots are dropped inside a word", {"usa"}, {"USA"}},
      {"a long word is compared by its first 30 letters",
       {"abcdefghijklmnopqrstuvwxyzabcd"},
       {longWord}},
      {"a query word longer than 30 letters finds nothing",
       {"abcdefghijklmnopqrstuvwxyzabcde"},
       {}},
  };
  for (const CountCase& row : cases) {
    SCOPED_TRACE(row.name);
    list("words.txt", bytes);
    // Emptied first, because the loop below adds at `count` and would otherwise keep the words of
    // the row before.
    t.program.queryWords = {};
    for (std::string_view word : row.queryWords)
      t.program.queryWords.words[t.program.queryWords.count++] = foldUpper(word);
    std::int32_t hit = 1;
    for (const std::string& expected : row.shownByHitNumber) {
      SCOPED_TRACE(hit);
      t.program.hitNumber = hit++;
      showQuickView(t.program, t.views);
      EXPECT_EQ(shownLine(), expected);
    }
    // One past the last expected occurrence, which proves that no further word was counted. A row
    // that expects nothing comes here with hit number 1.
    t.program.hitNumber = hit;
    showQuickView(t.program, t.views);
    EXPECT_EQ(window().memo, kNoMoreMatches);
  }
}

TEST_F(QuickViewTest, ButtonsStepThroughTheOccurrences) {
  list("a.txt", spacedWords({"abc", "xyz", "Abc", "ABC"}));
  window().query = "abc";
  t.program.queryWords = queryWordsOf({"abc"});
  // Left over from an earlier view, so that the first step shows that a click starts again at 1.
  t.program.hitNumber = 7;

  struct Step {
    void (*press)(Program&, ProgramViews&);
    std::int32_t hitNumber;
    std::string shown;
  };
  // The document has three occurrences, but the number goes on to 4 and 5 while nothing more is
  // found. It therefore takes two steps back from 5 to show the third one again.
  const Step steps[] = {
      {showSelectedDocument, 1, "abc"},
      {showPreviousWord, 1, "abc"},  // not below 1
      {showNextWord, 2, "Abc"},
      {showNextWord, 3, "ABC"},
      {showNextWord, 4, kNoMoreMatches[2]},
      {showNextWord, 5, kNoMoreMatches[2]},
      {showPreviousWord, 4, kNoMoreMatches[2]},
      {showPreviousWord, 3, "ABC"},
      {showFirstWord, 1, "abc"},
  };
  int number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(++number);
    step.press(t.program, t.views);
    EXPECT_EQ(t.program.hitNumber, step.hitNumber);
    // The first line of the message is blank, so its third line stands for it in the table.
    EXPECT_EQ(window().memo == kNoMoreMatches ? kNoMoreMatches[2] : shownLine(), step.shown);
  }
  // "abc" in the query box is a valid query, so parsing it at each button must not bring up a
  // notice.
  EXPECT_TRUE(t.dialog.shown.empty());
}

TEST_F(QuickViewTest, ButtonsFollowTheQueryBoxAndTheClickTheLastParse) {
  list("a.txt", spacedWords({"abc", "xyz", "XYZ", "Abc"}));
  window().query = "xyz";
  t.program.queryWords = queryWordsOf({"abc"});
  showSelectedDocument(t.program, t.views);  // the box is not parsed
  EXPECT_EQ(shownLine(), "abc");
  EXPECT_EQ(t.program.queryWords.count, 1);
  EXPECT_EQ(t.program.queryWords.words[0].view(), "ABC");

  // The number goes on from 1 to 2 although the word has changed, so the second "xyz" is shown and
  // not the first.
  showNextWord(t.program, t.views);  // parses "xyz" without a new search
  EXPECT_EQ(t.program.hitNumber, 2);
  EXPECT_EQ(shownLine(), "XYZ");

  window().query = "ab";  // no word left: a notice and nothing more
  // Kept to show that the three buttons leave the memo alone. The hit number also stays at 2, even
  // for showFirstWord, so the query is checked before the number is changed.
  const Lines before = window().memo;
  showNextWord(t.program, t.views);
  showPreviousWord(t.program, t.views);
  showFirstWord(t.program, t.views);
  EXPECT_EQ(t.program.hitNumber, 2);
  EXPECT_EQ(window().memo, before);
  // One notice for each of the three buttons.
  EXPECT_EQ(t.dialog.shown.size(), 3u);
}

TEST_F(QuickViewTest, ClickOnAnotherDocumentShowsItsFirstOccurrence) {
  const std::string first = dir.write("first.txt", spacedWords({"abc", "ABC"}));
  const std::string second = dir.write("second.txt", spacedWords({"Abc", "aBC"}));
  window().results = {first, second};
  window().selected = 0;
  window().query = "abc";
  t.program.queryWords = queryWordsOf({"abc"});
  showSelectedDocument(t.program, t.views);
  showNextWord(t.program, t.views);
  EXPECT_EQ(shownLine(), "ABC");
  // The hit number is 2 at this point; if the click kept it, "aBC" would be shown.
  window().selected = 1;
  showSelectedDocument(t.program, t.views);
  EXPECT_EQ(t.program.hitNumber, 1);
  EXPECT_EQ(shownLine(), "Abc");
  EXPECT_EQ(window().status, "   " + second);
}

// ---------------------------------------------------------------------------------------
// The course of one view, and the cases without a stretch.

class TranscriptWindow : public testing::RecordingMainWindow {
 public:
  void setStatusText(std::string_view text) override {
    // Each override notes the call and then passes it on, so the order across different calls is
    // kept and the recorded state, such as `selected`, is still set.
    transcript.push_back("status:" + std::string(text));
    RecordingMainWindow::setStatusText(text);
  }
  void selectResult(std::int32_t item) override {
    transcript.push_back("select:" + std::to_string(item));
    RecordingMainWindow::selectResult(item);
  }
  void clearMemo() override {
    transcript.push_back("clear");
    RecordingMainWindow::clearMemo();
  }
  void addMemoLine(std::string_view line) override {
    transcript.push_back("line:" + std::string(line));
    RecordingMainWindow::addMemoLine(line);
  }
  void scrollMemoToTop() override {
    transcript.push_back("top");
    RecordingMainWindow::scrollMemoToTop();
  }
  void setBusyCursor(bool on) override {
    // Both directions are noted, so the transcript can show that the busy cursor covers the whole
    // view.
    transcript.push_back(on ? "busy" : "idle");
    RecordingMainWindow::setBusyCursor(on);
  }
  std::vector<std::string> transcript;
};

TEST(QuickView, SearchesSelectsReportsThenShowsAndScrollsToTop) {
  TempDir dir;
  TestProgram t;
  TranscriptWindow window;
  // Built by hand to put the transcript window in the place of the test program's own; the dialogs
  // are still those of `t`.
  ProgramViews views{t.dialog, window, t.buildDialog, t.dailyRebuildDialog};
  Program& program = t.program;
  const std::string path = dir.write("Mixed Case/Report.TXT", "first abc\rsecond");
  window.results = {path, dir.write("other.txt", "abc")};
  program.queryWords = queryWordsOf({"abc"});
  showQuickView(program, views);
  // The memo is cleared twice, once for the searching message and once for the stretch. The
  // document is selected and its path reported between the two, and the busy cursor is taken back
  // last. The path keeps its upper and lower case.
  const std::vector<std::string> expected = {"busy",
                                             "clear",
                                             "line:  ",
                                             "line:  ",
                                             "line:       Searching . . . . .",
                                             "select:0",
                                             "status:   " + path,
                                             "clear",
                                             "line:first abc",
                                             "line:second",
                                             "top",
                                             "idle"};
  EXPECT_EQ(window.transcript, expected);
  EXPECT_EQ(window.selected, 0);
}

TEST_F(QuickViewTest, ShowsTheSelectedDocument) {
  const std::string first = dir.write("first.txt", "abc first");
  const std::string second = dir.write("second.txt", "abc second");
  window().results = {first, second};
  // Both documents hold the word, so a view that fell back to the first one would show "abc
  // first".
  window().selected = 1;
  t.program.queryWords = queryWordsOf({"abc"});
  showQuickView(t.program, t.views);
  EXPECT_EQ(window().memo, Lines{"abc second"});
  EXPECT_EQ(window().status, "   " + second);
  EXPECT_EQ(window().selected, 1);
}

TEST_F(QuickViewTest, DeletedDocumentShowsItsPathAsListed) {
  const std::string path = list("Gone Away.Txt", "abc");
  // Removed after it was listed, so the list still names a file that is gone.
  std::filesystem::remove(path);
  t.program.queryWords = queryWordsOf({"abc"});
  t.program.hitNumber = 2;
  showQuickView(t.program, t.views);
  EXPECT_EQ(window().memo, missingDocumentLines(path));
  EXPECT_EQ(window().status, "   " + path);
  // The number stays as it was, the cursor is no longer busy and the memo is not scrolled: this
  // case ends early but still cleans up.
  EXPECT_EQ(t.program.hitNumber, 2);
  EXPECT_FALSE(window().busy);
  EXPECT_EQ(window().memoScrolls, 0);
}

TEST_F(QuickViewTest, DeletedDocumentPathIsShownInTheMemosTextLikeTheRestOfIt) {
  // Names in the file system's UTF-8: the memo of the code page words holds them as 1252
  // bytes, the memo of Unicode's words as they are.
  const struct {
    const char* name;
    WordModel words;
    // The literals of the first row are split before "e.txt" because an "e" right after \x9F would
    // be read as one more hex digit.
    const char* fileName;
    const char* shown;
  } rows[] = {
      {"1252", WordModel::kCodePage,
       "Gr\xC3\xBC\xC3\x9F"
       "e.txt",
       "Gr\xFC\xDF"
       "e.txt"},
      {"UTF-8", WordModel::kUnicode, "\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE \xE5\x86\x85.txt",
       "\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE \xE5\x86\x85.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = list(row.fileName, "abc");
    std::filesystem::remove(path);
    // The text of the memo follows the word model of the index, so the store must report an index
    // together with its model.
    t.store.indexPresent = true;
    t.store.wordModel = row.words;
    t.program.queryWords = queryWordsOf({"abc"});
    showQuickView(t.program, t.views);
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    // `at` fails the test with an exception if the memo has fewer than four lines.
    EXPECT_EQ(window().memo.at(3), " " + directory + row.shown + ",");
    EXPECT_EQ(window().status, "   " + path);  // the status bar shows the path as listed
  }
}

// Each row must give the full message without scrolling and with the busy cursor taken back.
TEST_F(QuickViewTest, NoOccurrenceInTheContentShowsNoMoreMatchesAtOnce) {
  struct Row {
    const char* name;
    const char* fileName;
    std::string bytes;
  };
  // The first document has "abc" in its name, and in its text just "abcd" and "ab c", neither of
  // which is the whole word. The .wpd is 4,007 bytes long, less than the 4,242 of the header, so
  // its words are not looked at.
  const Row rows[] = {
      {"the word is only in the file name", "abc.txt", "nothing here but abcd and ab c"},
      {"an empty document", "abc.txt", ""},
      {"a .wpd shorter than its header", "x.wpd", std::string(4000, ' ') + "abc abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(view(row.fileName, row.bytes, {"abc"}), kNoMoreMatches);
    EXPECT_EQ(window().memoScrolls, 0);
    EXPECT_FALSE(window().busy);
  }
  // Without query words no word can be accepted, so the search runs to the end of the document.
  EXPECT_EQ(view("words.txt", "abc abc", {}), kNoMoreMatches);  // no query words
}

TEST_F(QuickViewTest, EmptyListChangesNothing) {
  window().memo = {"earlier view"};
  window().query = "ab";  // would show the short-word notice if it were parsed
  t.program.queryWords = queryWordsOf({"abc"});
  // Neither 1 nor a neighbour of it, so a button that changed the number before looking at the
  // list would be noticed.
  t.program.hitNumber = 3;
  EXPECT_EQ(showQuickView(t.program, t.views), QuickViewResult::NothingListed);
  // The buttons must look at the list before they parse the box: "ab" would otherwise bring up a
  // notice and replace the query words.
  for (void (*press)(Program&, ProgramViews&) :
       {showSelectedDocument, showNextWord, showPreviousWord, showFirstWord}) {
    press(t.program, t.views);
  }
  EXPECT_EQ(window().memo, Lines{"earlier view"});
  EXPECT_TRUE(window().statusHistory.empty());
  EXPECT_EQ(window().selected, -1);
  // Counts the calls and not the present state, so a cursor switched on and off again would be
  // noticed too.
  EXPECT_EQ(window().busyCount, 0);
  EXPECT_EQ(t.program.hitNumber, 3);
  EXPECT_EQ(t.program.queryWords.count, 1);
  EXPECT_TRUE(t.dialog.shown.empty());
}

}  // namespace
}  // namespace quillonet
