#include "core/index_build.h"

#include <string>
#include <utility>
#include <vector>

#include "core/block_file.h"
#include "core/document_file.h"
#include "core/word_extraction.h"
#include "documents/document_reader.h"
#include "documents/list_file.h"
#include "persistence/io_error_text.h"
#include "persistence/text_file_access.h"
#include "platform/directory_listing.h"
#include "platform/directory_search.h"
#include "platform/file_attributes.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"

namespace quillonet {
namespace {

constexpr std::string_view kCreatingStatus = "  Creating index";
constexpr std::string_view kCreatedStatus = "  New index created for ";
constexpr std::string_view kStoppedStatus = "  Build stopped: the index is the one of before";
constexpr std::string_view kNotCreatedStatus = "  No new index: a list file cannot be read";
constexpr std::string_view kOutOfMemoryStatus = "  No new index: out of memory";
constexpr std::string_view kScanPathPrefix = "Document-directory: ";

// The free lines between the version line and the entries of each list file.
constexpr int kStopWordFileFreeLines = 5;
constexpr int kPatternFileFreeLines = 10;
constexpr std::size_t kListLineMax = 250;
// The classic cuts: a path of the walk keeps 250 characters, a search mask 255.
constexpr std::size_t kPathMax = 250;
constexpr std::size_t kMaskMax = 255;

// The pattern whose files begin with a 4,242-byte header.
constexpr std::string_view kWpdPattern = "*.WPD";
// A directory gives at most this many entries (files, ".", ".." and directories alike)
// to the descent.
constexpr int kWalkEntriesMax = 1000;
// The attribute values of the directories the walk enters: a plain directory, and one
// that is read-only. Hidden, system and linked directories carry other values.
constexpr std::int32_t kPlainDirectory = platform::kAttrDirectory;
constexpr std::int32_t kReadOnlyDirectory = platform::kAttrDirectory | platform::kAttrReadOnly;

// A line of an index file ends at its CR (an LF alone is an ordinary character) and a
// byte 26 ends the readable text, so a path with a CR or a byte 26 could be indexed but
// never saved and loaded back.
bool storableName(std::string_view name) {
  return name.find_first_of(std::string_view("\r\x1a", 2)) == std::string_view::npos;
}

Text250 listFilePath(const Program& program, std::string_view fileName) {
  Text250 path(program.programDirectory);
  path += "/";
  path += fileName;
  return path;
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

enum class ListRead { kRead, kNotOpened, kWrongVersion };

// The entry lines of a list file, after its version line and its free lines. A file
// that cannot be opened, or a wrong version line, is shown.
ListRead readListEntries(Program& program, const Text250& path, int freeLines,
                         std::vector<std::string>& entries) {
  documents::ListFile list = documents::readListFile(path, program.compatibility.rawDocuments);
  if (list.openError != 0) {
    reportOpenFailure(program, path, list.openError, /*haltOnFailure=*/false);
    return ListRead::kNotOpened;
  }
  const std::string_view versionLine =
      list.lines.empty() ? std::string_view() : std::string_view(list.lines.front());
  if (!checkVersionLine(program, versionLine, path, FORMAT_VERSION)) return ListRead::kWrongVersion;
  const std::size_t first = 1 + static_cast<std::size_t>(freeLines);
  entries.clear();
  for (std::size_t i = first; i < list.lines.size(); ++i) {
    std::string& line = list.lines[i];
    if (line.size() > kListLineMax) line.resize(kListLineMax);
    entries.push_back(std::move(line));
  }
  // At least one entry line is read: a file that ends after its free lines gives one
  // empty entry.
  if (entries.empty()) entries.emplace_back();
  return ListRead::kRead;
}

// The state of one build: the patterns (folded), the word assembler and the one reader
// of documents, shared by every scan of the walk.
class IndexBuilder {
 public:
  IndexBuilder(Program& program, std::vector<Text250> patterns)
      : m_program(program),
        m_store(program.store),
        m_classic(program.compatibility.classicCapacity),
        m_assembler(program),
        m_switches(documents::documentSwitches(program.compatibility)),
        m_patterns(std::move(patterns)) {}

  void walkDirectory(std::string_view directoryName);
  // The memory for a document or a row was not there: the build stopped.
  bool outOfMemory() const { return m_outOfMemory || m_assembler.outOfMemory(); }
  // The user asked to stop: every loop of the walk ends.
  bool stopped() {
    if (!m_stopped && m_program.buildDialog.stopRequested()) m_stopped = true;
    return m_stopped;
  }

 private:
  void indexDirectory(const std::string& directory, const platform::DirectoryListing& listing);
  void indexMatchingFiles(const std::string& directory, const Text250& pattern,
                          const platform::DirectoryListing& listing);
  void indexEntries(const std::string& directory, bool skipHeader,
                    platform::DirectoryListing::Search& listed, platform::DirectorySearch* search);
  bool documentTableFull() const {
    return m_store.documentCount() >= m_store.capacities().documents;
  }

  Program& m_program;
  IndexStore& m_store;
  const bool m_classic;
  WordAssembler m_assembler;
  documents::DocumentSwitches m_switches;
  BlockFile m_file;
  // What the document reader gave for the document being read.
  documents::DocumentBytes m_bytes;
  const std::vector<Text250> m_patterns;
  bool m_outOfMemory = false;
  bool m_stopped = false;
};

void IndexBuilder::walkDirectory(std::string_view directoryName) {
  if (outOfMemory()) return;
  // A directory is held without its trailing '/'; the root "/" becomes "", so that
  // directory + "/" + name is right for it too. The classic walk holds it in 250.
  std::string directory(directoryName.substr(0, m_classic ? kPathMax : directoryName.size()));
  if (!directory.empty() && directory.back() == '/') directory.pop_back();

  // The directory is read once; every scan of it (one per pattern, and the search for
  // its subdirectories) goes over what was read, in the order the system gave it.
  platform::DirectoryListing listing;
  listing.read(directory);

  // The files of a directory come before any of its subdirectories.
  indexDirectory(directory, listing);
  if (!m_program.buildDialog.includeSubdirectories()) return;

  platform::DirectoryListing::Search search(listing, "*.*", platform::SearchKinds::NoHiddenNoSystem,
                                            /*withAttributes=*/true);
  platform::DirectoryEntry entry;
  for (int taken = 0; taken < kWalkEntriesMax && !stopped() && search.next(entry); ++taken) {
    if (entry.attributes != kPlainDirectory && entry.attributes != kReadOnlyDirectory) continue;
    if (entry.name == "." || entry.name == "..") continue;
    // A path longer than a directory can be held would be cut to a different directory,
    // or to this one again, and the walk would never end; a longer one cannot be opened.
    if (directory.size() + 1 + entry.name.size() > (m_classic ? kPathMax : kLargePathMax)) continue;
    std::string child(directory);
    child += '/';
    child += entry.name;
    walkDirectory(child);
    if (outOfMemory()) return;
  }
}

void IndexBuilder::indexDirectory(const std::string& directory,
                                  const platform::DirectoryListing& listing) {
  // Every directory is scanned once per pattern, in the order of the pattern file.
  for (const Text250& pattern : m_patterns) {
    if (stopped()) return;
    m_program.mainWindow.setBusyCursor(true);
    indexMatchingFiles(directory, pattern, listing);
    if (outOfMemory()) return;
  }
}

void IndexBuilder::indexMatchingFiles(const std::string& directory, const Text250& pattern,
                                      const platform::DirectoryListing& listing) {
  const bool skipHeader = pattern == kWpdPattern;
  m_assembler.beginScan();

  // The classic mask is cut to 255 characters, which may cut the pattern; a pattern
  // with a '/' in it names another directory, which only a search of its own can read.
  std::string mask(directory);
  mask += '/';
  mask += pattern.view();
  if (m_classic && mask.size() > kMaskMax) mask.resize(kMaskMax);
  const std::string_view maskText = mask;
  const std::size_t slash = maskText.rfind('/');
  const std::string_view maskPattern = maskText.substr(slash + 1);
  // The attributes are read afresh for each entry below; the listing need not read them.
  platform::DirectoryListing::Search listed(listing, maskPattern, platform::SearchKinds::Everything,
                                            /*withAttributes=*/false);
  if (slash == directory.size()) {
    indexEntries(directory, skipHeader, listed, nullptr);
    return;
  }
  platform::DirectorySearch search;
  if (!search.start(mask, platform::SearchKinds::Everything)) return;
  indexEntries(directory, skipHeader, listed, &search);
}

// The entries of one scan, from the listing or, when given, from `search`. Once the
// document table is full, the files are only counted as left out.
void IndexBuilder::indexEntries(const std::string& directory, bool skipHeader,
                                platform::DirectoryListing::Search& listed,
                                platform::DirectorySearch* search) {
  platform::DirectoryEntry entry;
  std::string path;
  while (search != nullptr ? search->next(entry) : listed.next(entry)) {
    path.assign(directory);
    path += '/';
    path += entry.name;
    // Read afresh: plain directories, entries that cannot be read and files with only
    // the read-only, hidden or system bits (at most 7) are passed over.
    if (storableName(path) && platform::fileAttributes(path) > platform::kAttrDirectory) {
      if (documentTableFull()) {
        m_program.buildReport.noteDocumentLeftOut();
        continue;
      }
      // The classic build names a document by its first 250 characters and takes the
      // words of its file name from them.
      const std::string_view documentPath =
          std::string_view(path).substr(0, m_classic ? kPathMax : path.size());
      Text255 status("  ");
      status += documentPath;
      m_program.buildDialog.setStatusText(status);

      // Opened by its whole path: cut, the path could name another file, or none. Only
      // the path registered in the tables is cut.
      const std::int32_t code = openDocumentFile(m_file, path, m_switches, m_bytes);
      if (code != 0) {
        // The build goes on with the next entry; the report names this one at the end.
        m_program.buildReport.addProblem(path, ioErrorText(code));
      } else if (!m_store.registerDocument(documentPath)) {
        m_file.close();
        m_outOfMemory = true;
      } else {
        m_assembler.beginDocument();
        m_assembler.extractDocumentWords(documentPath, m_file, skipHeader);
        m_file.close();
        // A format reader that gave up left only the name's words: the report says which
        // and why.
        if (m_bytes.failure != documents::ReadFailure::kNone) {
          const Message notRead =
              messages::documentNotRead(documents::failureReason(m_bytes.failure), path);
          m_program.buildReport.addProblem(path, withoutLeadingBlanks(notRead.line1));
        }
      }
      m_bytes.text.clear();
    }
    if (outOfMemory() || (m_assembler.scanStopped() && !documentTableFull()) || stopped()) break;
  }
}

// The patterns of "file_extensions_for_index.txt", folded, read once per build. False
// when the file cannot be opened; a wrong version line gives no pattern, so that no
// directory is scanned.
bool readPatterns(Program& program, std::vector<Text250>& patterns) {
  const Text250 path = listFilePath(program, kPatternFileName);
  std::vector<std::string> entries;
  const ListRead read = readListEntries(program, path, kPatternFileFreeLines, entries);
  if (read == ListRead::kNotOpened) return false;
  patterns.clear();
  if (read == ListRead::kRead)
    for (const std::string& entry : entries) patterns.push_back(foldUpper(entry));
  return true;
}

}  // namespace

bool loadStopWords(Program& program) {
  IndexStore& store = program.store;
  const Text250 path = listFilePath(program, kStopWordFileName);
  std::vector<std::string> words;
  const ListRead read = readListEntries(program, path, kStopWordFileFreeLines, words);
  if (read == ListRead::kNotOpened) return false;
  store.stopWordCount = 0;
  // A wrong version line: the build goes on without stop words. An empty stop word
  // (from a file that ends after its free lines) matches nothing.
  if (read == ListRead::kWrongVersion) return true;

  const std::int32_t capacity = store.capacities().stopWords;
  std::size_t taken = 0;
  while (store.stopWordCount < capacity && taken < words.size()) {
    const Text250 word = foldUpper(words[taken++]);
    ++store.stopWordCount;
    store.stopWord(store.stopWordCount).assign(word.view());
  }
  if (store.stopWordCount == capacity && taken < words.size())
    program.dialog.show(messages::tooManyStopWords());
  return true;
}

BuildOutcome buildIndex(Program& program) {
  IndexStore& store = program.store;
  program.buildInProgress = true;
  program.outOfMemory = false;
  program.buildReport.clear();
  program.mainWindow.setStatusText(kCreatingStatus);
  program.mainWindow.setBusyCursor(true);

  // Both list files are read before the store is touched: a build that cannot read
  // them leaves the index that was there.
  std::vector<Text250> patterns;
  if (!loadStopWords(program) || !readPatterns(program, patterns)) {
    program.mainWindow.setBusyCursor(false);
    program.mainWindow.setStatusText(kNotCreatedStatus);
    program.buildInProgress = false;
    return BuildOutcome::ListFileFailed;
  }
  // The new index is made in tables of its own; the one it replaces waits in `previous`
  // until the build has finished, and comes back when it is stopped.
  IndexTables previous = store.takeTables();
  store.resetForBuild();
  const bool modifiedBefore = store.dataModified;
  store.dataModified = true;
  bool outOfMemory = false;
  bool stopped = false;
  {
    IndexBuilder builder(program, std::move(patterns));
    builder.walkDirectory(store.indexedDirectory());
    outOfMemory = builder.outOfMemory();
    stopped = builder.stopped();
  }

  program.mainWindow.setBusyCursor(false);
  if (stopped && !outOfMemory) {
    store.replaceTables(std::move(previous));
    store.dataModified = modifiedBefore;
    program.mainWindow.setStatusText(kStoppedStatus);
    program.buildInProgress = false;
    return BuildOutcome::Stopped;
  }
  if (outOfMemory) {
    // What was built is no index of the directory: it goes, and with it its memory.
    const std::int32_t documents = store.documentCount();
    previous = IndexTables();
    store.resetForBuild();
    store.indexPresent = false;
    program.outOfMemory = true;
    program.mainWindow.setStatusText(kOutOfMemoryStatus);
    program.dialog.show(messages::outOfMemoryWhileBuilding(documents));
    program.buildInProgress = false;
    return BuildOutcome::OutOfMemory;
  }
  Text255 status(kCreatedStatus);
  status += store.indexedDirectory();
  program.mainWindow.setStatusText(status);
  Text255 scanPath(kScanPathPrefix);
  scanPath += "\"";
  scanPath += store.indexedDirectory();
  scanPath += "\"";
  program.mainWindow.setScanPathText(scanPath);
  store.indexPresent = true;
  program.buildInProgress = false;
  return BuildOutcome::Finished;
}

}  // namespace quillonet
