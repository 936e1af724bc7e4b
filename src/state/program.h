// Program: the state of one run of the program, created once by main (or by a test, in a
// line) and handed to every operation. The windows are not part of it (ProgramViews).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/index_store.h"
#include "state/pending_io_error.h"
#include "state/query_word_list.h"
#include "support/bounded_string.h"
#include "support/build_report.h"
#include "support/compatibility.h"

namespace quillonet {

struct ViewedDocument;

struct Program {
  explicit Program(IndexStore& theStore);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  IndexStore& store;

  // The directory of the running executable, without a trailing '/'; the two list
  // files lie there.
  Text250 programDirectory;
  PendingIoError pendingIoError;
  QueryWordList queryWords;
  // The text the query words were split from, and the word model they were split in: an
  // index that changes its model under them (a file of the code page words updated into
  // Unicode's) has them split again.
  std::string queryText;
  WordModel queryModel = WordModel::kCodePage;
  // The occurrence the quick view shows, counted from 1.
  std::int32_t hitNumber = 1;
  // The converted or extracted text of the document the quick view shows; always there.
  // Only named here, so that the many files that see the program do not see it.
  std::unique_ptr<ViewedDocument> viewedDocument;
  // The daily rebuild's minute came while a message was on screen: it runs once the
  // message is answered.
  bool dailyRebuildDue = false;
  // The clock's minutes that the daily rebuild's timer saw while work ran on the store, in
  // order: the first tick after it rebuilds when the set time is among them.
  std::vector<Text250> minutesWhileWorking;
  // The threads that read and split the documents of a build: 0 for one per core; 1
  // reads every document in the build's own thread.
  std::int32_t buildThreads = 0;
  // False where a save follows the build at once (quillonet-cli): the build leaves the
  // search aids to the save, which makes them while the new file goes to the disk.
  bool searchAidsAfterBuild = true;
  // The switches back to the classic behaviour; all off unless the settings or a flag
  // turn one on.
  Compatibility compatibility{};
  // What the last build met that did not stop it; emptied when a build begins.
  BuildReport buildReport;
  // The last build or load stopped because the memory for the index ran out.
  bool outOfMemory = false;
  // The indexed directory of the index file in use, when the index in memory is that
  // file's: loaded from it or saved to it. Nothing while the index has no file: at
  // start-up, and after a build of another directory (or one that ran out of memory),
  // until it is saved under a name.
  std::optional<std::string> indexedDirectoryOfFile;
  // The windows keep the index current with its tree and save it to its file: at the
  // end of the program it is saved there without the unsaved-data question.
  bool indexKeptCurrent = false;
};

}  // namespace quillonet
