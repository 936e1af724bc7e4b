#include "core/index_build.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/block_file.h"
#include "core/document_file.h"
#include "core/document_pipeline.h"
#include "core/tree_walk.h"
#include "core/word_extraction.h"
#include "documents/document_reader.h"
#include "documents/list_file.h"
#include "persistence/io_error_text.h"
#include "persistence/text_file_access.h"
#include "platform/directory_listing.h"
#include "platform/directory_search.h"
#include "platform/memory_info.h"
#include "search_aids/make_search_aids.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"
#include "support/version_line.h"

namespace quillonet {
namespace {

// The free lines between the version line and the entries of each list file.
constexpr int kStopWordFileFreeLines = 5;
constexpr int kPatternFileFreeLines = 10;
constexpr std::size_t kListLineMax = 250;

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
ListRead readListEntries(const Program& program, BuildProgress& progress, const Text250& path,
                         int freeLines, std::vector<std::string>& entries) {
  documents::ListFile list = documents::readListFile(path, program.compatibility.rawDocuments);
  if (list.openError != 0) {
    progress.showNotice(messages::fileOpenFailed(ioErrorText(list.openError), path));
    return ListRead::kNotOpened;
  }
  const std::string_view versionLine =
      list.lines.empty() ? std::string_view() : std::string_view(list.lines.front());
  if (!versionLineMatches(versionLine, FORMAT_VERSION)) {
    progress.showNotice(messages::wrongVersion(heldPath(program.compatibility, path)));
    return ListRead::kWrongVersion;
  }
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

// What a reader ahead of the build may take of the address space (its stack, its word
// tables and buffers), and what is left for the rest of the program first.
constexpr std::uint64_t kWorkerAddressSpace = 16ull << 20;
constexpr std::uint64_t kProgramAddressSpace = 256ull << 20;

// One per core, or as the program says; in a process whose address space is limited,
// only as many as leave the tables their room, and none but the build's own thread
// when that is not two.
std::int32_t workerCount(const Program& program) {
  if (program.buildThreads > 0) return program.buildThreads;
  std::uint64_t workers = std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t limit = platform::addressSpaceLimitBytes();
  if (limit != std::numeric_limits<std::uint64_t>::max()) {
    const std::uint64_t room = limit > kProgramAddressSpace ? limit - kProgramAddressSpace : 0;
    workers = std::min(workers, room / kWorkerAddressSpace);
  }
  return workers < 2 ? 1 : static_cast<std::int32_t>(workers);
}

// The state of one build: the patterns (folded), the word assembler and the one reader
// of documents, shared by every scan of the walk, and the walk and readers ahead of it
// on the other cores.
class IndexBuilder final : public TreeVisitor {
 public:
  IndexBuilder(Program& program, BuildProgress& progress, std::vector<Text250> patterns)
      : m_program(program),
        m_progress(progress),
        m_store(program.store),
        m_classic(program.compatibility.classicCapacity),
        m_assembler(program, progress),
        m_switches(documents::documentSwitches(program.compatibility)),
        m_patterns(std::move(patterns)) {
    // Asked by the readers of documents, here and on the cores ahead, while they read.
    m_switches.stopRequested = [&progress] { return progress.stopRequested(); };
  }

  void build();
  // The memory for a document or a row was not there: the build stopped.
  bool outOfMemory() const { return m_outOfMemory || m_assembler.outOfMemory(); }
  // The user asked to stop: every loop of the walk ends.
  bool stopped() {
    if (!m_stopped && m_progress.stopRequested()) m_stopped = true;
    return m_stopped;
  }

  bool visitDirectory(const std::string& directory,
                      const platform::DirectoryListing& listing) override {
    indexDirectory(directory, &listing);
    return !outOfMemory();
  }
  bool includeSubdirectories() override { return m_progress.includeSubdirectories(); }
  bool walkStopped() override { return stopped(); }

 private:
  // With no listing, the directory's documents come from the walk ahead.
  void indexDirectory(const std::string& directory, const platform::DirectoryListing* listing);
  void indexMatchingFiles(const std::string& directory, std::size_t patternNumber,
                          const platform::DirectoryListing* listing);
  // One document of a scan; false when the scan ends with it. Once the document table
  // is full, the documents are only counted as left out.
  bool indexEntry(const std::string& path, bool skipHeader, const PreparedDocument* prepared);
  void indexDocument(const std::string& path, bool skipHeader, const PreparedDocument* prepared);
  void appendWords(const PreparedDocument& prepared);
  void dropUnreadDocument(const std::string& path, std::int32_t readCode);
  void reportUnread(documents::ReadFailure failure, const std::string& path);
  bool documentTableFull() const {
    return m_store.documentCount() >= m_store.capacities().documents;
  }

  Program& m_program;
  BuildProgress& m_progress;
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
  std::unique_ptr<DocumentPipeline> m_ahead;
};

void IndexBuilder::build() {
  const std::int32_t workers = workerCount(m_program);
  if (workers > 1) {
    // The walk ahead asks once whether subdirectories are walked; a build on one thread
    // asks at each directory.
    DocumentPipeline::Walk walk{m_store.indexedDirectory(), m_progress.includeSubdirectories(),
                                m_classic, m_patterns};
    m_ahead = std::make_unique<DocumentPipeline>(std::move(walk), m_store,
                                                 m_store.shareDictionary(), m_switches, workers);
  }
  if (m_ahead == nullptr || !m_ahead->running()) {
    m_ahead.reset();
    m_store.endSharing();
    walkTree(m_store.indexedDirectory(), m_classic, *this);
    return;
  }
  std::string directory;
  while (!outOfMemory() && !stopped() && m_ahead->nextDirectory(directory))
    indexDirectory(directory, nullptr);
  if (m_ahead->outOfMemory()) m_outOfMemory = true;
  // The workers are gone before the dictionary is the store's alone again.
  m_ahead.reset();
  m_store.endSharing();
}

void IndexBuilder::indexDirectory(const std::string& directory,
                                  const platform::DirectoryListing* listing) {
  // Every directory is scanned once per pattern, in the order of the pattern file.
  for (std::size_t p = 0; p < m_patterns.size(); ++p) {
    if (stopped() || outOfMemory()) return;
    m_progress.scanBegins();
    indexMatchingFiles(directory, p, listing);
  }
}

void IndexBuilder::indexMatchingFiles(const std::string& directory, std::size_t patternNumber,
                                      const platform::DirectoryListing* listing) {
  const bool skipHeader = patternHasWpdHeader(m_patterns[patternNumber].view());
  m_assembler.beginScan();
  if (listing == nullptr) {
    while (const PreparedDocument* document = m_ahead->nextDocument(patternNumber))
      if (!indexEntry(document->path, skipHeader, document)) break;
    return;
  }
  scanDocuments(directory, m_patterns[patternNumber], m_classic, *listing,
                [&](const std::string& path) { return indexEntry(path, skipHeader, nullptr); });
}

bool IndexBuilder::indexEntry(const std::string& path, bool skipHeader,
                              const PreparedDocument* prepared) {
  if (documentTableFull()) {
    m_program.buildReport.noteDocumentLeftOut();
    return true;
  }
  indexDocument(path, skipHeader, prepared);
  // A full table stops the reading ahead: every later document stops at its first word,
  // or is only counted.
  if (m_ahead != nullptr &&
      (documentTableFull() || m_store.entryCount() >= m_store.capacities().entries))
    m_ahead->stopReading();
  return !outOfMemory() && (!m_assembler.scanStopped() || documentTableFull()) && !stopped();
}

void IndexBuilder::indexDocument(const std::string& path, bool skipHeader,
                                 const PreparedDocument* prepared) {
  // The classic build names a document by its first 250 characters and takes the words
  // of its file name from them.
  const std::string_view documentPath = registeredPath(path, m_classic);
  Text255 status("  ");
  status += documentPath;
  m_progress.showDocument(status);

  // Read ahead: its words are taken when all of them fit the table; otherwise the
  // document is read again here, so that a full table stops it where it always did.
  if (prepared != nullptr && prepared->openCode != 0) {
    // The build goes on with the next entry; the report names this one at the end.
    m_program.buildReport.addProblem(path, ioErrorText(prepared->openCode));
    return;
  }
  if (prepared != nullptr && prepared->complete &&
      prepared->numbers.size() <=
          static_cast<std::size_t>(m_store.capacities().entries - m_store.entryCount())) {
    // Its words up to the failed read fit: the build would have come to the failure too.
    if (prepared->readCode != 0) {
      m_program.buildReport.addProblem(path, ioErrorText(prepared->readCode));
      return;
    }
    if (!m_store.registerDocument(documentPath)) {
      m_outOfMemory = true;
      return;
    }
    appendWords(*prepared);
    reportUnread(prepared->failure, path);
    return;
  }

  // Opened by its whole path: cut, the path could name another file, or none. Only the
  // path registered in the tables is cut.
  const std::int32_t code = openDocumentFile(m_file, path, m_switches, m_bytes);
  if (code != 0) {
    m_program.buildReport.addProblem(path, ioErrorText(code));
  } else if (!m_store.registerDocument(documentPath)) {
    m_file.close();
    m_outOfMemory = true;
  } else {
    m_assembler.beginDocument();
    m_assembler.extractDocumentWords(documentPath, m_file, skipHeader);
    m_file.close();
    if (const std::int32_t readCode = m_file.readError(); readCode != 0)
      dropUnreadDocument(path, readCode);
    else
      reportUnread(m_bytes.failure, path);
  }
  m_bytes.text.clear();
}

// A document whose read failed is one that cannot be read: it goes with its rows, the
// report names it, and the scan goes on as after any entry that cannot be read.
void IndexBuilder::dropUnreadDocument(const std::string& path, std::int32_t readCode) {
  m_store.dropLastDocument();
  m_assembler.beginScan();
  m_program.buildReport.addProblem(path, ioErrorText(readCode));
}

// The words of a document read ahead, as rows of the current document.
void IndexBuilder::appendWords(const PreparedDocument& prepared) {
  if (!m_store.appendEntryNumbers(prepared.numbers.data(), prepared.numbers.size()))
    m_outOfMemory = true;
}

// A format reader that gave up left only the name's words: the report says which and
// why.
void IndexBuilder::reportUnread(documents::ReadFailure failure, const std::string& path) {
  // A reader that gave up because the build was stopped says nothing of its document.
  if (failure == documents::ReadFailure::kNone || stopped()) return;
  const Message notRead = messages::documentNotRead(documents::failureReason(failure), path);
  m_program.buildReport.addProblem(path, withoutLeadingBlanks(notRead.line1));
}

// The patterns of "file_extensions_for_index.txt", folded, read once per build. False
// when the file cannot be opened; a wrong version line gives no pattern, so that no
// directory is scanned.
bool readPatterns(const Program& program, BuildProgress& progress, std::vector<Text250>& patterns) {
  const Text250 path = listFilePath(program, kPatternFileName);
  std::vector<std::string> entries;
  const ListRead read = readListEntries(program, progress, path, kPatternFileFreeLines, entries);
  if (read == ListRead::kNotOpened) return false;
  patterns.clear();
  if (read == ListRead::kRead)
    for (const std::string& entry : entries) patterns.push_back(foldUpper(entry));
  return true;
}

}  // namespace

bool foundWithWpdPattern(const Program& program, std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only a name the pattern matches can have been found with it; the file is read then.
  if (!platform::matchesMask(kWpdPattern, name)) return false;
  const documents::ListFile list = documents::readListFile(
      listFilePath(program, kPatternFileName).view(), program.compatibility.rawDocuments);
  if (list.openError != 0 || list.lines.empty() ||
      !isVersionLine(std::string_view(list.lines.front()).substr(0, kListLineMax), FORMAT_VERSION))
    return false;
  for (std::size_t i = 1 + static_cast<std::size_t>(kPatternFileFreeLines); i < list.lines.size();
       ++i) {
    const std::string_view line = std::string_view(list.lines[i]).substr(0, kListLineMax);
    if (patternHasWpdHeader(foldUpper(line).view())) return true;
  }
  return false;
}

bool loadStopWords(Program& program, BuildProgress& progress) {
  IndexStore& store = program.store;
  const Text250 path = listFilePath(program, kStopWordFileName);
  std::vector<std::string> words;
  const ListRead read = readListEntries(program, progress, path, kStopWordFileFreeLines, words);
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
    progress.showNotice(messages::tooManyStopWords());
  return true;
}

BuildOutcome buildIndex(Program& program, BuildProgress& progress) {
  IndexStore& store = program.store;
  program.outOfMemory = false;
  program.buildReport.clear();

  // Both list files are read before the store is touched: a build that cannot read
  // them leaves the index that was there.
  std::vector<Text250> patterns;
  if (!loadStopWords(program, progress) || !readPatterns(program, progress, patterns))
    return BuildOutcome::ListFileFailed;
  // The new index is made in tables of its own; the one it replaces waits in `previous`
  // until the build has finished, and comes back when it is stopped.
  IndexTables previous = store.takeTables();
  const WordModel previousModel = store.wordModel;
  store.resetForBuild();
  store.wordModel = wordModelOf(program.compatibility);
  const bool modifiedBefore = store.dataModified;
  store.dataModified = true;
  bool outOfMemory = false;
  bool stopped = false;
  try {
    // Its word tables, the walk ahead and their threads are gone when it is.
    IndexBuilder builder(program, progress, std::move(patterns));
    builder.build();
    outOfMemory = builder.outOfMemory();
    stopped = builder.stopped();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }

  if (stopped || outOfMemory) {
    // What was built is no index of the directory: the index of before comes back.
    const std::int32_t documents = store.documentCount();
    store.endSharing();
    store.replaceTables(std::move(previous));
    store.wordModel = previousModel;
    store.dataModified = modifiedBefore;
    if (!outOfMemory) return BuildOutcome::Stopped;
    program.outOfMemory = true;
    program.buildReport.noteMemoryRanOut(documents);
    return BuildOutcome::OutOfMemory;
  }
  // Without the memory for them, a search passes over the rows instead.
  if (program.searchAidsAfterBuild) prepareSearch(store);
  store.indexPresent = true;
  return BuildOutcome::Finished;
}

}  // namespace quillonet
