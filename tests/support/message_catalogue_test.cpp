/*
 * Compares the messages that the catalogue's functions build with their exact texts, captions and
 * flags. Two tables drive most of it: a row holds a Message already built beside the fields
 * expected of it, and a loop compares the two. The tests after them cover captions a message has
 * to bring itself and arguments that must come through unchanged.
 */
#include "support/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet {
namespace {

struct Expected {
  const char* name;
  Message message;  // what the catalogue gives
  std::string caption;
  std::string line1;
  std::string line2;
  std::string okCaption;
  // A pointer rather than a string, so that "not compared" (nullptr) differs from "expected to be
  // empty".
  const char* secondCaption;  // nullptr: the message does not name one
  bool secondVisible;
  bool focusOk;
};

TEST(MessageCatalogue, EveryMessageAsTheProgramShowsIt) {
  // The blanks at either end of a text belong to it, as in "OK " of the first row, and trimming
  // them fails the test. Several rows expect "Cancel" with secondVisible false: the caption is
  // filled in even where the button stays hidden.
  const Expected table[] = {
      {"wrong version", messages::wrongVersion("/x/index.qlx"), "  Check ",
       " Verkeerde versie van de file: ", "/x/index.qlx", "OK ", "Cancel", false, false},
      {"file open failed", messages::fileOpenFailed("File not found", "/x/list.txt"),
       "  Check while file open procedure", "File not found", "/x/list.txt", "OK", "Cancel", false,
       false},
      {"file write failed", messages::fileWriteFailed("Access denied", "/x/out.qlx"),
       "  Check while file write procedure", "Access denied", "/x/out.qlx", "OK", "Cancel", false,
       false},
      {"too many stop words", messages::tooManyStopWords(), "    Warning",
       "    Too many words in the file \"NO_INDEX_WORDS.TXT\".", "", "OK", "Cancel", false, true},
      {"entry table full", messages::entryTableFull(), "    Message",
       "  Max number of words in index reached.", "", "OK", nullptr, false, true},
      {"document open failed", messages::documentOpenFailed("Access denied", "/docs/a.txt"),
       "    Message", "Access denied", "/docs/a.txt", "OK", "Cancel", true, true},
      {"no index loaded", messages::noIndexLoaded(), "    Message", "   No Index loaded or created",
       "", "OK", nullptr, false, true},
      {"index info", messages::indexInfo("/home/user/docs", 1234567, 89), "    Message",
       "Index for directory : /home/user/docs",
       "Number of words in index: 1234567 in 89 documents.", "OK", nullptr, false, true},
      {"index info of zero", messages::indexInfo("", 0, 0), "    Message", "Index for directory : ",
       "Number of words in index: 0 in 0 documents.", "OK", nullptr, false, true},
      {"save first", messages::saveFirstQuestion(), "    Message",
       "   The current data is not saved yet.", "   Do you want to save it first, or continue?",
       "SaveAs", "Cont", true, true},
      {"short query words", messages::shortQueryWords(), "    Message",
       "  Warning: Words consisting of 2 characters are not used in query", "", "OK", nullptr,
       false, true},
      {"no index present", messages::noIndexPresent(), "    Message",
       "  You first have to build an index or load one from harddisk", "", "OK", nullptr, false,
       true},
      {"not found", messages::notFoundInIndex(), "    Message", "  Not found in index", "", "OK",
       nullptr, false, true},
  };
  for (const Expected& row : table) {
    SCOPED_TRACE(row.name);
    const Message& m = row.message;
    EXPECT_EQ(m.caption, row.caption);
    EXPECT_EQ(m.line1, row.line1);
    EXPECT_EQ(m.line2, row.line2);
    EXPECT_EQ(m.okCaption, row.okCaption);
    // A row with nullptr makes no claim about the caption, but its secondVisible is still checked
    // below.
    if (row.secondCaption != nullptr) {
      EXPECT_EQ(m.secondCaption, row.secondCaption);
    }
    EXPECT_EQ(m.secondVisible, row.secondVisible);
    EXPECT_EQ(m.focusOk, row.focusOk);
  }
}

// Both unsaved-data questions can be called off; only questions have a third button.
TEST(MessageCatalogue, TheUnsavedDataQuestionsHaveThreeButtons) {
  struct Row {
    const char* name;
    Message message;
    // Just the texts in which the two questions differ; what they share is written out once in the
    // loop.
    std::string line2, ok, second;
  };
  const Row rows[] = {
      {"classic", messages::saveFirstQuestion(), "   Do you want to save it first, or continue?",
       "SaveAs", "Cont"},
      {"default", messages::saveOrDiscardQuestion(), "   Do you want to save it first?", "Save",
       "Don't save"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.message.caption, "    Message");
    EXPECT_EQ(row.message.line1, "   The current data is not saved yet.");
    EXPECT_EQ(row.message.line2, row.line2);
    EXPECT_EQ(row.message.okCaption, row.ok);
    EXPECT_EQ(row.message.secondCaption, row.second);
    EXPECT_TRUE(row.message.secondVisible);
    EXPECT_TRUE(row.message.focusOk);
    EXPECT_EQ(row.message.cancelCaption, "Cancel");
  }
  // The other side of the rule: this message shows a second button, captioned "Cancel", yet leaves
  // the caption of the third empty.
  EXPECT_EQ(messages::documentOpenFailed("x", "y").cancelCaption, "");
}

// After the unsaved-data question the dialog keeps "Cont"; the next message that shows the
// second button must bring "Cancel" back itself.
TEST(MessageCatalogue, ShownSecondButtonsNameTheirCaption) {
  EXPECT_EQ(messages::saveFirstQuestion().secondCaption, "Cont");
  EXPECT_EQ(messages::documentOpenFailed("x", "y").secondCaption, "Cancel");
}

TEST(MessageCatalogue, VariablePartsAreTakenAsTheyAre) {
  // \xE9 is a single byte that is not valid UTF-8 by itself, so a path has to pass through byte
  // for byte, without conversion or escaping of the quotes.
  const std::string path = "/docs/with \"quotes\" and \xE9";
  const Message m = messages::documentOpenFailed("  error text  ", path);
  EXPECT_EQ(m.line1, "  error text  ");
  EXPECT_EQ(m.line2, path);
  // Numbers are written plainly: -1 keeps its sign instead of being raised to 0, and 50000 gets no
  // separator.
  EXPECT_EQ(messages::indexInfo("C", -1, 50000).line2,
            "Number of words in index: -1 in 50000 documents.");
}

// This one is a bare text and not a Message, so there are no captions or flags to compare.
TEST(MessageCatalogue, StandardMessageBoxText) {
  EXPECT_EQ(messages::kCannotFindDirectory, "Cannot find directory");
}

}  // namespace
}  // namespace quillonet
