/*
 * Checks a search from the text in the query box to the result list, with recorders in place of
 * the window and the dialogs. parseQuery is tested first, as it leaves the folded words in the
 * program's word list; then matchesQueryWord, which decides whether one such word fits one entry;
 * then the search command, which uses the list on a store filled by hand. The command's tests also
 * follow the status texts, the notices, the query history and what is cleared. Almost every test
 * or table row gets a fresh program, because the word list and the recorded notices outlive a
 * single call.
 */
#include "query/query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/search_command.h"
#include "support/message_catalogue.h"
#include "testing/recorders.h"

namespace quillonet {
namespace {

using testing::TestProgram;

constexpr StoreCapacities kSmallStore{1000, 100, 10};

// Only the first `count` slots belong to the list, so anything in later slots is ignored.
std::vector<std::string> listedWords(const QueryWordList& list) {
  std::vector<std::string> words;
  for (std::int32_t i = 0; i < list.count; ++i) words.push_back(list.words[i].str());
  return words;
}

// "a01 a02 ... aNN": `count` distinct words of three characters.
std::string numberedWords(int count) {
  std::string text;
  // The number is written as two digits, 7 as "a07" and 31 as "a31", so `count` must stay below
  // 100. Sixty words with their blanks take 239 characters, which keeps the longest list under the
  // 250 that a query is read to; the limit of 30 words is then the only one at work.
  for (int i = 1; i <= count; ++i) {
    if (!text.empty()) text += ' ';
    text += 'a';
    text += static_cast<char>('0' + i / 10);
    text += static_cast<char>('0' + i % 10);
  }
  return text;
}

// The same words as parseQuery stores them, with the letter in upper case.
std::vector<std::string> numberedFoldedWords(int count) {
  std::vector<std::string> words;
  for (int i = 1; i <= count; ++i)
    words.push_back(std::string("A") + static_cast<char>('0' + i / 10) +
                    static_cast<char>('0' + i % 10));
  return words;
}

// ---------------------------------------------------------------------------------------
// parseQuery

struct ParseCase {
  const char* name;
  std::string query;
  std::vector<std::string> words;
  // What parseQuery returns: true when at least one word is left to search for.
  bool result;
  // Whether the short word notice is expected. It does not depend on `result`: "ab cde" gives both
  // a word and the notice.
  bool notice;
};

TEST(ParseQuery, SplitsFoldsAndReportsShortWords) {
  // Places a word across the cut at 250 characters. After 248 blanks only "ab" of "abcdef" is
  // read, which is too short and brings the notice; after 245 blanks five letters of "abcdefgh"
  // are left, which make the word ABCDE.
  const std::string blanks248(248, ' ');
  // Folding lowers certain bytes by 32, and the result decides whether the byte is part of a word.
  // 235 becomes 203 and stays a letter, while 233 becomes 201 and separates, so "caf\xE9s" leaves
  // CAF and a lone "s" that brings the notice. The literals with \xDF are split because a hex
  // escape would take the following "e" or "E" as another digit.
  const ParseCase cases[] = {
      {"two words", "abc def", {"ABC", "DEF"}, true, false},
      {"blanks around", "  abc   ", {"ABC"}, true, false},
      {"mixed case", "AbC", {"ABC"}, true, false},
      {"short word dropped", "ab cde", {"CDE"}, true, true},
      {"only a short word", "ab", {}, false, true},
      {"comma", "abc, def", {"ABC", "DEF"}, true, false},
      {"two blanks inside", "abc  def", {"ABC", "DEF"}, true, false},
      {"dots separate in a query", "e.g.", {}, false, true},
      {"235 folds to a letter", "\xEBxyz", {"\xCBXYZ"}, true, false},
      {"252 stays as it is",
       "gr\xFC\xDF"
       "e",
       {"GR\xFC\xDF"
        "E"},
       true,
       false},
      {"star counts", "ab*", {"AB*"}, true, false},
      {"prefix word", "abc*", {"ABC*"}, true, false},
      {"star inside", "a*c", {"A*C"}, true, false},
      {"repeated word", "abc abc", {"ABC", "ABC"}, true, false},
      {"digits", "2024 x1", {"2024"}, true, true},
      {"punctuation only", ",;-!", {}, false, false},
      {"tab is a separator", "abc\tdef", {"ABC", "DEF"}, true, false},
      {"byte 233 folds to 201, a separator", "caf\xE9s", {"CAF"}, true, true},
      {"byte 247 folds to 215, a separator", "abc\xF7xyz", {"ABC", "XYZ"}, true, false},
      {"only the first 250 characters", blanks248 + "abcdef", {}, false, true},
      {"a word cut at 250", std::string(245, ' ') + "abcdefgh", {"ABCDE"}, true, false},
      {"thirty words", numberedWords(30), numberedFoldedWords(30), true, false},
      {"words past the 30th are left out", numberedWords(31), numberedFoldedWords(30), true, false},
      {"sixty words", numberedWords(60), numberedFoldedWords(30), true, false},
      {"short word after the 30th still reported", numberedWords(31) + " xy",
       numberedFoldedWords(30), true, true},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t(kSmallStore);
    t.mainWindow.query = c.query;
    EXPECT_EQ(parseQuery(t.program, t.views), c.result);
    EXPECT_EQ(listedWords(t.program.queryWords), c.words);
    if (c.notice) {
      // One notice covers the whole query, however many short words it has: "e.g." holds two. The
      // assertion stops the test here, since the lines below read the first notice.
      ASSERT_EQ(t.dialog.shown.size(), 1u);
      const Message expected = messages::shortQueryWords();
      EXPECT_EQ(t.dialog.shown[0].line1, expected.line1);
      EXPECT_EQ(t.dialog.shown[0].caption, expected.caption);
    } else {
      EXPECT_TRUE(t.dialog.shown.empty());
    }
  }
}

// The first query fills the list, so that a list kept can be told from one emptied. Blank text
// returns false before the old words are touched, and without a notice.
TEST(ParseQuery, BlanksOnlyKeepTheLastWords) {
  for (const char* query : {"", " ", "          "}) {
    SCOPED_TRACE(std::string("'") + query + "'");
    TestProgram t(kSmallStore);
    t.mainWindow.query = "abc def";
    ASSERT_TRUE(parseQuery(t.program, t.views));
    t.mainWindow.query = query;
    EXPECT_FALSE(parseQuery(t.program, t.views));
    EXPECT_EQ(listedWords(t.program.queryWords), (std::vector<std::string>{"ABC", "DEF"}));
    EXPECT_TRUE(t.dialog.shown.empty());
  }
}

TEST(ParseQuery, TextWithoutWordsEmptiesTheList) {
  TestProgram t(kSmallStore);
  t.mainWindow.query = "abc def";
  ASSERT_TRUE(parseQuery(t.program, t.views));
  // This text is not blank, so the old words are dropped even though "ab" is too short to replace
  // them.
  t.mainWindow.query = "ab ,";
  EXPECT_FALSE(parseQuery(t.program, t.views));
  EXPECT_EQ(t.program.queryWords.count, 0);
  EXPECT_EQ(t.dialog.shown.size(), 1u);
}

// Splitting and folding must not write back to the box; blanks and lower case stay as typed.
TEST(ParseQuery, DoesNotChangeTheQueryBox) {
  TestProgram t(kSmallStore);
  t.mainWindow.query = "  abc   ";
  parseQuery(t.program, t.views);
  EXPECT_EQ(t.mainWindow.query, "  abc   ");
}

// ---------------------------------------------------------------------------------------
// matchesQueryWord

struct MatchCase {
  std::string queryWord;
  std::string candidate;
  bool matches;
};

// A star is a wildcard only as the last character; anywhere else it stands for itself. "ABC**"
// therefore has the prefix "ABC*" and matches "ABC*X" but not "ABCX". The function does not fold,
// so both sides must come in folded form: "ABC" does not match "abc".
TEST(MatchesQueryWord, PrefixWithFinalStarExactOtherwise) {
  const std::string letters30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
  // One character longer than the candidate it is tried against. Neither the exact word nor the
  // prefix may match by comparing the first 30 characters alone.
  const std::string letters31 = letters30 + "E";
  const MatchCase cases[] = {
      {"ABC", "ABC", true},
      {"ABC", "ABCD", false},
      {"ABC", "AB", false},
      {"ABC", "ABD", false},
      {"ABC", "XBC", false},
      {"ABC", "abc", false},
      {"ABC*", "ABC", true},
      {"ABC*", "ABCD", true},
      {"ABC*", "AB", false},
      {"ABC*", "ABD", false},
      {"AB*", "ABX", true},
      {"AB*", "AB", true},
      {"AB*", "XAB", false},
      {"A*C", "ABC", false},
      {"A*C", "A*C", true},
      {"*BC", "ABC", false},
      {"ABC**", "ABC*X", true},
      {"ABC**", "ABCX", false},
      {"\xCBXYZ", "\xCBXYZ", true},
      {"\xCBXYZ", "\xEBXYZ", false},
      {"*", "ANY", true},
      {letters30, letters30, true},
      {letters31, letters30, false},
      {letters30 + "*", letters30, true},
      {letters31 + "*", letters30, false},
      {letters31 + "*", letters31, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.queryWord + " vs " + c.candidate);
    EXPECT_EQ(matchesQueryWord(c.queryWord, c.candidate), c.matches);
  }
}

// ---------------------------------------------------------------------------------------
// search

struct Document {
  std::string path;
  // Written as the index holds them, in upper case, because matching does not fold entries.
  std::vector<std::string> words;
};

// Fills the store as a build would: each document registered, then its rows appended.
void fill(IndexStore& store, const std::vector<Document>& documents) {
  for (const Document& document : documents) {
    store.registerDocument(document.path);
    for (const std::string& word : document.words) store.appendEntry(word);
  }
  // Without this flag the command stops at the notice that there is no index.
  store.indexPresent = true;
}

// Puts the text into the box, runs the command and returns a copy of the result list. This
// function hides the command of the same name, so the call inside finds the command through the
// types of its arguments.
std::vector<std::string> search(TestProgram& t, const std::string& query) {
  t.mainWindow.query = query;
  search(t.program, t.views);
  return t.mainWindow.results;
}

using Paths = std::vector<std::string>;

TEST(Search, ListsDocumentsHoldingEveryWordOnceInDocumentOrder) {
  TestProgram t(kSmallStore);
  // The fifth document holds both words twice and must still be listed once. The third holds them
  // in the opposite order with another word between.
  fill(t.store, {
                    {"/d/one", {"ABC", "DEF"}},
                    {"/d/two", {"ABC"}},
                    {"/d/three", {"XYZ", "DEF", "QRS", "ABC"}},
                    {"/d/four", {"DEF"}},
                    {"/d/five", {"ABC", "ABC", "DEF", "DEF"}},
                });
  EXPECT_EQ(search(t, "abc def"), (Paths{"/d/one", "/d/three", "/d/five"}));
  EXPECT_EQ(search(t, "DEF Abc"), (Paths{"/d/one", "/d/three", "/d/five"}));
  EXPECT_EQ(search(t, "abc"), (Paths{"/d/one", "/d/two", "/d/three", "/d/five"}));
  EXPECT_EQ(search(t, "abc abc def"), (Paths{"/d/one", "/d/three", "/d/five"}));
  EXPECT_EQ(search(t, "abc def xyz"), (Paths{"/d/three"}));
  EXPECT_TRUE(t.dialog.shown.empty());
}

TEST(Search, PrefixWords) {
  TestProgram t(kSmallStore);
  fill(t.store, {
                    {"/d/abc", {"ABC"}},
                    {"/d/abcd", {"XYZ", "ABCD"}},
                    {"/d/abx", {"ABX"}},
                    {"/d/xab", {"XAB"}},
                });
  EXPECT_EQ(search(t, "ab*"), (Paths{"/d/abc", "/d/abcd", "/d/abx"}));
  EXPECT_EQ(search(t, "abc*"), (Paths{"/d/abc", "/d/abcd"}));
  EXPECT_EQ(search(t, "abc"), (Paths{"/d/abc"}));
  // The two prefixes are met by different entries of one document, XYZ and ABCD.
  EXPECT_EQ(search(t, "abc* xy*"), (Paths{"/d/abcd"}));
}

TEST(Search, WordOfTheNextDocumentIsNoHit) {
  TestProgram t(kSmallStore);
  // The rows of all documents lie one after another, so the ABC of the first is followed directly
  // by the DEF of the second. A scan that ran past the end of a document's rows would list /d/one.
  fill(t.store, {
                    {"/d/one", {"ABC"}},
                    {"/d/two", {"DEF"}},
                    {"/d/three", {"DEF", "ABC"}},
                    {"/d/four", {"ABC"}},
                });
  EXPECT_EQ(search(t, "abc def"), (Paths{"/d/three"}));
  // The last document's run ends at entryCount.
  EXPECT_EQ(search(t, "def abc"), (Paths{"/d/three"}));
}

TEST(Search, WordsOnlyInDifferentDocumentsListNothing) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC"}}, {"/d/two", {"DEF"}}});
  EXPECT_TRUE(search(t, "abc def").empty());
  EXPECT_EQ(t.dialog.firstLines(), (std::vector<std::string>{messages::notFoundInIndex().line1}));
}

TEST(Search, DocumentsWithoutEntries) {
  TestProgram t(kSmallStore);
  // Documents without rows stand at the start, side by side in the middle, and at the end. The
  // first run of rows belongs to document 2 and the second to document 5, so counting runs instead
  // of reading the document number would name the wrong paths.
  fill(t.store, {
                    {"/d/empty1", {}},
                    {"/d/one", {"ABC"}},
                    {"/d/empty2", {}},
                    {"/d/empty3", {}},
                    {"/d/two", {"ABC", "DEF"}},
                    {"/d/empty4", {}},
                });
  EXPECT_EQ(search(t, "abc"), (Paths{"/d/one", "/d/two"}));
  EXPECT_EQ(search(t, "def"), (Paths{"/d/two"}));
  EXPECT_EQ(search(t, "ab*"), (Paths{"/d/one", "/d/two"}));
}

TEST(Search, RowsAboveTheCountsAreNotRead) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/old/one", {"XYZ", "ABC"}}, {"/old/two", {"ABC"}}});
  // The counts start again, but the cells above them may still hold old words. The new index has
  // one row, XYZ, while ABC stood in the second and third rows before.
  t.store.resetForBuild();
  fill(t.store, {{"/new/one", {"XYZ"}}});
  EXPECT_TRUE(search(t, "abc").empty());
  EXPECT_EQ(t.mainWindow.status, "  0 documents found");
}

TEST(Search, StatusTextsInOrder) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC"}}, {"/d/two", {"DEF"}}, {"/d/three", {"ABC"}}});
  search(t, "abc");
  // One line appears for each document as it is found, between the opening text and the total;
  // /d/two has no match and adds none.
  EXPECT_EQ(t.mainWindow.statusHistory,
            (std::vector<std::string>{"   Searching index", "   Found in /d/one",
                                      "   Found in /d/three", "  2 documents found"}));
  EXPECT_FALSE(t.mainWindow.busy);
  EXPECT_EQ(t.mainWindow.busyCount, 1);
}

TEST(Search, OneDocumentFoundUsesTheSameWording) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC"}}});
  search(t, "abc");
  EXPECT_EQ(t.mainWindow.status, "  1 documents found");
}

TEST(Search, ClearsMemoAndResultsFirst) {
  struct Case {
    const char* name;
    bool indexPresent;
    std::string query;
    Paths results;
  };
  // The rows end the command at different points, from the missing index to a full search. The
  // memo, the old results and the selection must be gone in every case, so clearing has to come
  // before the first check that can return.
  const Case cases[] = {
      {"no index", false, "abc", {}},       {"blank query", true, "   ", {}},
      {"short words only", true, "ab", {}}, {"not found", true, "zzz", {}},
      {"found", true, "abc", {"/d/one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t(kSmallStore);
    fill(t.store, {{"/d/one", {"ABC"}}});
    t.store.indexPresent = c.indexPresent;
    // Leftovers of an earlier search; the old path is not in the store, so it cannot be taken for
    // a new result.
    t.mainWindow.memo = {"old line"};
    t.mainWindow.results = {"/old/result"};
    t.mainWindow.selected = 0;
    search(t, c.query);
    EXPECT_TRUE(t.mainWindow.memo.empty());
    EXPECT_EQ(t.mainWindow.results, c.results);
    EXPECT_EQ(t.mainWindow.selected, -1);
    EXPECT_EQ(t.mainWindow.statusHistory.front(), "   Searching index");
    EXPECT_FALSE(t.mainWindow.busy);
  }
}

TEST(Search, NoIndexNoticeComesBeforeTheQueryIsRead) {
  for (const char* query : {"", "ab", "abc"}) {
    SCOPED_TRACE(std::string("'") + query + "'");
    TestProgram t(kSmallStore);
    // A marker put into the list by hand. Parsing "ab" would empty the list and "abc" would
    // replace it, so finding KEPT afterwards shows that the query was not parsed. The single
    // notice also shows that "ab" was not reported as short.
    t.program.queryWords.words[0] = "KEPT";
    t.program.queryWords.count = 1;
    search(t, query);
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    const Message expected = messages::noIndexPresent();
    EXPECT_EQ(t.dialog.shown[0].line1, expected.line1);
    EXPECT_EQ(t.dialog.shown[0].caption, expected.caption);
    EXPECT_EQ(listedWords(t.program.queryWords), (std::vector<std::string>{"KEPT"}));
    EXPECT_EQ(t.mainWindow.statusHistory,
              (std::vector<std::string>{"   Searching index", "  0 documents found"}));
    EXPECT_TRUE(t.mainWindow.history.empty());
  }
}

TEST(Search, EmptyIndexStillSearches) {
  TestProgram t(kSmallStore);
  // An index with no documents still counts as present, so the user is told that nothing was found
  // and not that the index is missing.
  t.store.indexPresent = true;
  EXPECT_TRUE(search(t, "abc").empty());
  EXPECT_EQ(t.dialog.firstLines(), (std::vector<std::string>{messages::notFoundInIndex().line1}));
}

TEST(Search, QueriesThatSearchNothing) {
  struct Case {
    const char* name;
    std::string query;
    std::vector<std::string> notices;
  };
  // None of these texts leaves a word, so the search does not take place and the notice for words
  // not found must not appear either. Punctuation alone brings no notice at all.
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks", "     ", {}},
      {"punctuation", ".,;", {}},
      {"short word", "ab", {messages::shortQueryWords().line1}},
      {"e.g.", "e.g.", {messages::shortQueryWords().line1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProgram t(kSmallStore);
    fill(t.store, {{"/d/one", {"ABC"}}});
    EXPECT_TRUE(search(t, c.query).empty());
    EXPECT_EQ(t.dialog.firstLines(), c.notices);
    EXPECT_EQ(t.mainWindow.statusHistory,
              (std::vector<std::string>{"   Searching index", "  0 documents found"}));
    EXPECT_TRUE(t.mainWindow.history.empty());
  }
}

TEST(Search, ShortWordNoticeThenSearchForTheRest) {
  TestProgram t(kSmallStore);
  // AB is an entry of the first document only. Both are listed, because the short word is dropped
  // from the query instead of being required.
  fill(t.store, {{"/d/one", {"AB", "CDE"}}, {"/d/two", {"CDE"}}});
  EXPECT_EQ(search(t, "ab cde"), (Paths{"/d/one", "/d/two"}));
  EXPECT_EQ(t.dialog.firstLines(), (std::vector<std::string>{messages::shortQueryWords().line1}));
  EXPECT_EQ(t.mainWindow.history, (std::vector<std::string>{"ab cde"}));
}

TEST(Search, NotFoundNoticeAndNoHistory) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC"}}});
  EXPECT_TRUE(search(t, "xyz").empty());
  ASSERT_EQ(t.dialog.shown.size(), 1u);
  const Message expected = messages::notFoundInIndex();
  EXPECT_EQ(t.dialog.shown[0].line1, expected.line1);
  EXPECT_EQ(t.dialog.shown[0].caption, expected.caption);
  // Only a query that found something enters the history.
  EXPECT_TRUE(t.mainWindow.history.empty());
  EXPECT_EQ(t.mainWindow.statusHistory,
            (std::vector<std::string>{"   Searching index", "  0 documents found"}));
}

TEST(Search, HistoryHoldsEachTextOnceCaseSensitive) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC"}}});
  search(t, "abc");
  search(t, "abc");
  search(t, "ABC");
  search(t, "xyz");
  search(t, "  abc ");
  search(t, "ABC");
  // Of six searches three are kept. The second "abc" and the last "ABC" are there already and do
  // not move, "xyz" found nothing, and "  abc " counts as a different text because of its blanks.
  EXPECT_EQ(t.mainWindow.history, (std::vector<std::string>{"abc", "ABC", "  abc "}));
}

TEST(Search, FoundDocumentsKeepTheStoredPath) {
  TestProgram t(kSmallStore);
  const std::string longPath = "/" + std::string(200, 'p');
  fill(t.store, {{longPath, {"ABC"}}, {"/Mixed/Case Path", {"ABC"}}});
  // The path has 201 characters and the store keeps 160, so the result list and the status text
  // both show the shortened one. Upper case and blanks in a path are left alone.
  EXPECT_EQ(search(t, "abc"), (Paths{longPath.substr(0, 160), "/Mixed/Case Path"}));
  EXPECT_EQ(t.mainWindow.statusHistory[1], "   Found in " + longPath.substr(0, 160));
}

TEST(Search, LeavesTheWordsForTheQuickView) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC", "DEF"}}});
  search(t, "abc de*");
  // The list stays filled after the command ends, in folded form and with the final star.
  EXPECT_EQ(listedWords(t.program.queryWords), (std::vector<std::string>{"ABC", "DE*"}));
}

TEST(QueryBoxChange, ClearsTheStatusText) {
  TestProgram t(kSmallStore);
  fill(t.store, {{"/d/one", {"ABC"}}});
  search(t, "abc");
  queryTextChanged(t.views);
  // The text is replaced by two blanks rather than an empty string, and the results of the last
  // search stay listed.
  EXPECT_EQ(t.mainWindow.status, "  ");
  EXPECT_EQ(t.mainWindow.results, (Paths{"/d/one"}));
}

}  // namespace
}  // namespace quillonet
