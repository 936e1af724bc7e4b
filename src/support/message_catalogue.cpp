/*
 * Builds each dialog text as a finished Message value and leaves showing it to the caller. Every
 * function starts from one shared one-button shape and changes only the fields in which it
 * differs, so an edit to that shape reaches all of them. No state is kept between calls, and the
 * texts passed in are copied into the result, so they need not outlive the call.
 */
#include "support/message_catalogue.h"

#include "support/decimal.h"

namespace quillonet::messages {
namespace {

constexpr std::string_view kMessageCaption = "    Message";
constexpr std::string_view kCancel = "Cancel";

// The shape shared by most messages: one button, focused, the second one hidden.
Message notice(std::string_view caption, std::string line1, std::string line2 = {}) {
  // cancelCaption is not touched here and stays empty, so a notice has no third button unless its
  // caller adds one.
  Message m;
  m.caption = caption;
  m.line1 = std::move(line1);
  m.line2 = std::move(line2);
  m.okCaption = "OK";
  // The hidden button gets its caption too, so a message that only turns secondVisible on shows
  // "Cancel" there.
  m.secondCaption = kCancel;
  m.secondVisible = false;
  m.focusOk = true;
  return m;
}

}  // namespace

Message wrongVersion(std::string_view fileName) {
  Message m = notice("  Check ", " Verkeerde versie van de file: ", std::string(fileName));
  m.okCaption = "OK ";
  m.focusOk = false;
  return m;
}

Message fileOpenFailed(std::string_view errorText, std::string_view fileName) {
  Message m =
      notice("  Check while file open procedure", std::string(errorText), std::string(fileName));
  m.focusOk = false;
  return m;
}

Message fileWriteFailed(std::string_view errorText, std::string_view fileName) {
  Message m =
      notice("  Check while file write procedure", std::string(errorText), std::string(fileName));
  m.focusOk = false;
  return m;
}

Message tooManyStopWords() {
  return notice("    Warning", "    Too many words in the file \"NO_INDEX_WORDS.TXT\".");
}

Message entryTableFull() {
  return notice(kMessageCaption, "  Max number of words in index reached.");
}

// Only a count of exactly 1 takes the singular: 1 gives "1 file was left out of the index.", 0 and
// 2 give "files were".
Message documentTableFull(std::int64_t leftOut) {
  return notice(kMessageCaption, "  The document table is full: " + decimal(leftOut) +
                                     (leftOut == 1 ? " file was" : " files were") +
                                     " left out of the index.");
}

Message documentOpenFailed(std::string_view errorText, std::string_view documentPath) {
  Message m = notice(kMessageCaption, std::string(errorText), std::string(documentPath));
  // Reveals the button that notice has already captioned "Cancel"; the focus stays on OK.
  m.secondVisible = true;
  return m;
}

Message documentNotRead(std::string_view reason, std::string_view documentPath) {
  // The shared constant comes straight before the reason, after two blanks. Changing the head here
  // alone would part it from the text the build report groups by.
  return notice(kMessageCaption, "  " + std::string(kIndexedByNameOnly) + std::string(reason),
                std::string(documentPath));
}

Message launchFailed(std::string_view documentPath) {
  return notice(kMessageCaption,
                "  No application opens this document:", std::string(documentPath));
}

Message noIndexLoaded() { return notice(kMessageCaption, "   No Index loaded or created"); }

Message indexInfo(std::string_view indexedDirectory, std::int32_t entryCount,
                  std::int32_t documentCount) {
  return notice(kMessageCaption, "Index for directory : " + std::string(indexedDirectory),
                "Number of words in index: " + decimal(entryCount) + " in " +
                    decimal(documentCount) + " documents.");
}

Message saveFirstQuestion() {
  Message m = notice(kMessageCaption, "   The current data is not saved yet.",
                     "   Do you want to save it first, or continue?");
  m.okCaption = "SaveAs";
  // Replaces the "Cancel" that notice put on the second button; that caption moves to the third,
  // so going on and calling off stay separate answers.
  m.secondCaption = "Cont";
  m.secondVisible = true;
  m.cancelCaption = kCancel;
  return m;
}

Message saveOrDiscardQuestion() {
  Message m = notice(kMessageCaption, "   The current data is not saved yet.",
                     "   Do you want to save it first?");
  m.okCaption = "Save";
  m.secondCaption = "Don't save";
  m.secondVisible = true;
  // A caption that is not empty is what gives the question its third button and lets Escape call
  // it off.
  m.cancelCaption = kCancel;
  return m;
}

// The 2 here and the "fewer than 3" in the two messages below state the same limit, so they have
// to change together.
Message shortQueryWords() {
  // The number is the greatest length of a query word that the query drops.
  return notice(kMessageCaption, "  Warning: Words consisting of " + decimal(2) +
                                     " characters are not used in query");
}

Message wordsLeftOutOfQuery(std::string_view names) {
  return notice(kMessageCaption, "  Left out of the query: " + std::string(names),
                "  (words of the stop list, and words of fewer than 3 characters)");
}

Message nothingToSearchFor(std::string_view names) {
  return notice(kMessageCaption, "  Nothing to search for: " + std::string(names),
                "  (words of the stop list, and words of fewer than 3 characters)");
}

Message noIndexPresent() {
  return notice(kMessageCaption, "  You first have to build an index or load one from harddisk");
}

Message notFoundInIndex() { return notice(kMessageCaption, "  Not found in index"); }

// The problem goes on the first line and the file name on the second, the reverse of the parameter
// order.
Message damagedIndexFile(std::string_view fileName, std::string_view problem) {
  Message m =
      notice("  Check ", " Damaged index file: " + std::string(problem), std::string(fileName));
  return m;
}

// The count passed in appears only in the second line, whose adjacent literals join into one text
// without a line break.
Message outOfMemoryWhileBuilding(std::int32_t documents) {
  return notice(kMessageCaption, "  Out of memory: the index could not be built.",
                "The build stopped after " + decimal(documents) +
                    " documents; the index is the one of before. Index fewer files, or close "
                    "other programs.");
}

Message outOfMemoryWhileLoading(std::string_view fileName) {
  return notice(kMessageCaption, "  Out of memory: the index file could not be loaded.",
                std::string(fileName));
}

Message outOfMemoryWhileSaving(std::string_view fileName) {
  return notice(kMessageCaption, "  Out of memory: the index file could not be saved.",
                std::string(fileName));
}

}  // namespace quillonet::messages
