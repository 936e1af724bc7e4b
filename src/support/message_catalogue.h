// The message catalogue: every text the program shows in its message dialog, written
// exactly once. Callers pick a message by name and fill in only its variable parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/message.h"

namespace quillonet::messages {

// The first line of an index file, or of a list file, is not the format version.
Message wrongVersion(std::string_view fileName);
// A guarded open for reading failed; `errorText` is ioErrorText of the code.
Message fileOpenFailed(std::string_view errorText, std::string_view fileName);
// A guarded open for writing (or the write itself) failed.
Message fileWriteFailed(std::string_view errorText, std::string_view fileName);
// The stop-word file holds more words than the stop-word list.
Message tooManyStopWords();
// The entry table is full; shown once in a build, when the first word finds no room.
Message entryTableFull();
// The document table filled during a build and `leftOut` files found no room.
Message documentTableFull(std::int64_t leftOut);
// A document of the build could not be opened.
Message documentOpenFailed(std::string_view errorText, std::string_view documentPath);
// The head of documentNotRead's first line, which the build report groups by.
inline constexpr std::string_view kIndexedByNameOnly = "Indexed by its name only: ";
// A document of the build whose format reader gave up (`reason`, such as "damaged or
// truncated"): it is indexed by the words of its name only.
Message documentNotRead(std::string_view reason, std::string_view documentPath);
// Launch application found no application to open the document with.
Message launchFailed(std::string_view documentPath);
// Index info without an index worth the name (one entry or none).
Message noIndexLoaded();
// Index info of the index in memory.
Message indexInfo(std::string_view indexedDirectory, std::int32_t entryCount,
                  std::int32_t documentCount);
// The unsaved-data question of the classic mode: OK ("SaveAs") saves under a new name
// first, the second button ("Cont") goes on without saving, the third calls it off.
Message saveFirstQuestion();
// The unsaved-data question: OK ("Save") saves first, the second button ("Don't save")
// goes on without saving, the third ("Cancel") calls it off.
Message saveOrDiscardQuestion();
// The query held words of one or two characters, which are not searched for.
Message shortQueryWords();
// Unicode's words: the query words left out of a query (stop words and words shorter
// than 3 characters), named in UTF-8; and a query of which none is left.
Message wordsLeftOutOfQuery(std::string_view names);
Message nothingToSearchFor(std::string_view names);
// A search without an index built or loaded.
Message noIndexPresent();
// No document holds every query word.
Message notFoundInIndex();
// An index file whose content disagrees with itself; `problem` says what and where.
Message damagedIndexFile(std::string_view fileName, std::string_view problem);

// The memory for the index ran out during a build after `documents` documents; the
// rows built so far are gone, the index is the one before.
Message outOfMemoryWhileBuilding(std::int32_t documents);
// The memory for the index of `fileName` ran out during its load; the index in memory
// is the one before.
Message outOfMemoryWhileLoading(std::string_view fileName);
// The memory for the save of `fileName` ran out; the file is as it was.
Message outOfMemoryWhileSaving(std::string_view fileName);

// The one message of the platform's standard message box (directory change failed).
inline constexpr std::string_view kCannotFindDirectory = "Cannot find directory";

}  // namespace quillonet::messages
