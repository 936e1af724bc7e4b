#include "core/index_build.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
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
#include "persistence/byte_checksum.h"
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
  IndexBuilder(Program& program, BuildProgress& progress, std::vector<Text250> patterns,
               const IndexScope& scope, const KeptDocuments* kept)
      : m_program(program),
        m_progress(progress),
        m_store(program.store),
        m_classic(program.compatibility.classicCapacity),
        m_assembler(program, progress),
        m_switches(documents::documentSwitches(program.compatibility)),
        m_patterns(std::move(patterns)),
        m_folders(scope.folders),
        m_scope(scope),
        m_kept(kept) {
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
    reportUnlisted(directory, listing.readError());
    indexDirectory(directory, &listing);
    return !outOfMemory();
  }
  // A folder without subfolders is walked alone; the one of a build that was given none
  // with its subdirectories as the build is asked at each directory.
  bool includeSubdirectories() override {
    return m_folderGiven ? m_subfolders : m_progress.includeSubdirectories();
  }
  bool walkStopped() override { return stopped(); }
  bool walksInto(const std::string& directory) override {
    return !m_exclusions || !m_exclusions->leftOut(directory, true);
  }
  const BuildCounts& counts() const { return m_counts; }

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
  // The rows of document `kept` of the index before, as the current document's.
  void appendKeptRows(std::int32_t kept);
  // Registers the document and records its stamp; false when the memory ran out.
  bool registerStamped(std::string_view documentPath, const DocumentStamp& stamp);
  // Outside the classic mode a file gone since the walk found it is passed over.
  bool vanished(std::int32_t openCode) const {
    return !m_classic && (openCode == kFileNotFound || openCode == kPathNotFound);
  }
  static constexpr std::int32_t kFileNotFound = 2;
  static constexpr std::int32_t kPathNotFound = 3;
  void dropUnreadDocument(const std::string& path, std::int32_t readCode);
  // Outside the classic mode a directory that could not be listed is named in the report;
  // one gone since its parent was listed is passed over, as a file gone is.
  void reportUnlisted(const std::string& directory, std::int32_t listingError) {
    if (!m_classic && listingError != 0 && listingError != kFileNotFound)
      m_program.buildReport.addProblem(directory.empty() ? "/" : directory,
                                       ioErrorText(listingError));
  }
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
  const std::vector<IndexedFolder> m_folders;
  const IndexScope& m_scope;
  const KeptDocuments* const m_kept;
  // Of the folder being walked, outside the classic mode.
  std::optional<WalkExclusions> m_exclusions;
  bool m_folderGiven = false;
  bool m_subfolders = true;
  BuildCounts m_counts{0, 0, 0, true, false, {}};
  bool m_outOfMemory = false;
  bool m_stopped = false;
  std::unique_ptr<DocumentPipeline> m_ahead;
};

void IndexBuilder::build() {
  const std::int32_t workers = workerCount(m_program);
  if (workers > 1) {
    // The walk ahead asks once whether subdirectories are walked; a build on one thread
    // asks at each directory.
    DocumentPipeline::Walk walk{m_folders,  m_classic, m_patterns,
                                !m_classic, m_kept,    m_classic ? nullptr : &m_scope};
    if (walk.folders.empty())
      walk.folders.push_back({m_store.indexedDirectory(), m_progress.includeSubdirectories()});
    m_ahead = std::make_unique<DocumentPipeline>(std::move(walk), m_store,
                                                 m_store.shareDictionary(), m_switches, workers);
  }
  if (m_ahead == nullptr || !m_ahead->running()) {
    m_ahead.reset();
    m_store.endSharing();
    if (m_folders.empty()) {
      if (!m_classic) m_exclusions.emplace(m_store.indexedDirectory(), m_scope);
      walkTree(m_store.indexedDirectory(), m_classic, *this);
      return;
    }
    m_folderGiven = true;
    for (const IndexedFolder& folder : m_folders) {
      m_subfolders = folder.subfolders;
      if (!m_classic) m_exclusions.emplace(folder.path, m_scope);
      if (!walkTree(folder.path, m_classic, *this)) return;
    }
    return;
  }
  std::string directory;
  std::int32_t listingError = 0;
  while (!outOfMemory() && !stopped() && m_ahead->nextDirectory(directory, listingError)) {
    reportUnlisted(directory, listingError);
    indexDirectory(directory, nullptr);
  }
  if (m_ahead->outOfMemory()) m_outOfMemory = true;
  // The workers are gone before the dictionary is the store's alone again.
  m_ahead.reset();
  m_store.endSharing();
}

void IndexBuilder::indexDirectory(const std::string& directory,
                                  const platform::DirectoryListing* listing) {
  if (listing != nullptr && m_exclusions) m_exclusions->enter(directory);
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
                [&](const std::string& path) {
                  return (m_exclusions && m_exclusions->leftOut(path, false)) ||
                         indexEntry(path, skipHeader, nullptr);
                });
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
  // Stamped before it is read, by the reader ahead or here.
  DocumentStamp stamp;
  if (!m_classic) {
    stamp = prepared != nullptr && prepared->stamp.recorded() ? prepared->stamp
                                                              : stampOfFile(path, skipHeader);
    const std::int32_t kept = prepared != nullptr ? prepared->kept
                              : m_kept != nullptr ? m_kept->find(path, stamp)
                                                  : 0;
    const IndexTables* rowsFrom = kept != 0 ? m_kept->tables() : nullptr;
    const auto [first, end] = rowsFrom != nullptr ? rowsFrom->documentRows(kept)
                                                  : std::pair<std::int32_t, std::int32_t>{0, 0};
    if (kept != 0 && end - first <= m_store.capacities().entries - m_store.entryCount()) {
      if (!registerStamped(documentPath, stamp)) return;
      if (rowsFrom != nullptr) appendKeptRows(kept);
      const auto number = static_cast<std::size_t>(m_store.documentCount());
      if (m_counts.keptFrom.size() <= number) m_counts.keptFrom.resize(number + 1, 0);
      m_counts.keptFrom[number] = static_cast<std::uint32_t>(kept);
      if (kept != m_store.documentCount()) m_counts.sameAsBefore = false;
      ++m_counts.kept;
      return;
    }
  }
  ++m_counts.read;
  m_counts.sameAsBefore = false;
  if (prepared != nullptr && prepared->openCode != 0) {
    // The build goes on with the next entry; the report names this one at the end.
    if (!vanished(prepared->openCode))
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
    if (prepared->failure != documents::ReadFailure::kNone)
      stamp.flags |= DocumentStamp::kContentUnread;
    if (!registerStamped(documentPath, stamp)) return;
    appendWords(*prepared);
    reportUnread(prepared->failure, path);
    return;
  }

  // Opened by its whole path: cut, the path could name another file, or none. Only the
  // path registered in the tables is cut.
  const std::int32_t code = openDocumentFile(m_file, path, m_switches, m_bytes);
  // A file that grows while it is read is read as far as its stamp says.
  if (code == 0 && stamp.recorded()) m_file.endFileAt(stamp.size);
  if (m_bytes.failure != documents::ReadFailure::kNone)
    stamp.flags |= DocumentStamp::kContentUnread;
  if (code != 0) {
    if (!vanished(code)) m_program.buildReport.addProblem(path, ioErrorText(code));
  } else if (!registerStamped(documentPath, stamp)) {
    m_file.close();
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

bool IndexBuilder::registerStamped(std::string_view documentPath, const DocumentStamp& stamp) {
  if (!m_store.registerDocument(documentPath) ||
      (stamp.recorded() && !m_store.setDocumentStamp(m_store.documentCount(), stamp))) {
    m_outOfMemory = true;
    return false;
  }
  return true;
}

void IndexBuilder::appendKeptRows(std::int32_t kept) {
  const IndexTables& before = *m_kept->tables();
  const auto [first, end] = before.documentRows(kept);
  if (!m_store.appendEntryNumbers(before.entryWordNumbers() + first,
                                  static_cast<std::size_t>(end - first)))
    m_outOfMemory = true;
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

// The stop words in the store, the patterns in order, the reader's switches and the word
// model, one after the other with their lengths.
std::uint64_t shapeChecksumOf(const Program& program, const std::vector<Text250>& patterns) {
  std::string shape;
  const auto add = [&shape](std::string_view text) {
    shape += std::to_string(text.size());
    shape += ':';
    shape += text;
  };
  const IndexStore& store = program.store;
  for (std::int32_t i = 1; i <= store.stopWordCount; ++i) add(store.stopWord(i).view());
  shape += '|';
  for (const Text250& pattern : patterns) add(pattern.view());
  shape += program.compatibility.rawDocuments ? "raw" : "read";
  shape += wordModelOf(program.compatibility) == WordModel::kUnicode ? "|unicode" : "|code page";
  return checksumOf(shape.data(), shape.size());
}

// What the build walked, as the store's, for its update: a build given no folders walked
// the indexed directory.
void recordScope(IndexStore& store, const IndexScope& scope, const BuildProgress& progress,
                 std::uint64_t shape) {
  store.scope = scope;
  if (store.scope.folders.empty())
    store.scope.folders.push_back({store.indexedDirectory(), progress.includeSubdirectories()});
  store.shapeChecksum = shape;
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

BuildOutcome buildIndex(Program& program, BuildProgress& progress, const BuildRequest& request,
                        BuildCounts* counts) {
  IndexStore& store = program.store;
  program.outOfMemory = false;
  program.buildReport.clear();

  // Both list files are read before the store is touched: a build that cannot read
  // them leaves the index that was there.
  std::vector<Text250> patterns;
  if (!loadStopWords(program, progress) || !readPatterns(program, progress, patterns))
    return BuildOutcome::ListFileFailed;
  const bool classic = program.compatibility.classicCapacity;
  const std::uint64_t shape = shapeChecksumOf(program, patterns);
  // The new index is made in tables of its own; the one it replaces waits in `previous`
  // until the build has finished, and comes back when it is stopped.
  IndexTables previous = store.takeTables();
  const WordModel previousModel = store.wordModel;
  store.resetForBuild();
  store.wordModel = wordModelOf(program.compatibility);
  // An update keeps rows only of an index whose rows were shaped as the new one's are;
  // their word numbers stay valid in the new tables, which start with the dictionary.
  std::optional<KeptDocuments> kept;
  const bool keeping = request.keepUnchanged && !classic && store.shapeChecksum == shape;
  if (keeping && request.keptInFile == nullptr) {
    kept.emplace(previous);
    store.takeDictionaryOf(previous);
  }
  const KeptDocuments* keptDocuments = kept ? &*kept : keeping ? request.keptInFile : nullptr;
  const auto restoreDictionary = [&] {
    if (kept) store.giveDictionaryBack(previous);
  };
  const bool modifiedBefore = store.dataModified;
  store.dataModified = true;
  bool outOfMemory = false;
  bool stopped = false;
  BuildCounts made;
  try {
    // Its word tables, the walk ahead and their threads are gone when it is.
    IndexBuilder builder(program, progress, std::move(patterns), request.scope, keptDocuments);
    builder.build();
    outOfMemory = builder.outOfMemory();
    stopped = builder.stopped();
    made = builder.counts();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  made.before = request.keptInFile != nullptr ? request.keptInFile->documentCount()
                                              : previous.documentCount();
  made.sameAsBefore =
      keptDocuments != nullptr && made.sameAsBefore && store.documentCount() == made.before;
  made.keptFrom.resize(static_cast<std::size_t>(store.documentCount()) + 1, 0);
  made.keeping = keptDocuments != nullptr;
  if (counts != nullptr) *counts = made;

  if (stopped || outOfMemory) {
    // What was built is no index of the directory: the index of before comes back.
    const std::int32_t documents = store.documentCount();
    store.endSharing();
    restoreDictionary();
    store.replaceTables(std::move(previous));
    store.wordModel = previousModel;
    store.dataModified = modifiedBefore;
    if (!outOfMemory) return BuildOutcome::Stopped;
    program.outOfMemory = true;
    program.buildReport.noteMemoryRanOut(documents);
    return BuildOutcome::OutOfMemory;
  }
  if (made.sameAsBefore) {
    // Nothing changed: the index of before, with its search aids, stays as it was.
    restoreDictionary();
    store.replaceTables(std::move(previous));
    store.dataModified = modifiedBefore;
    store.indexPresent = true;
    return BuildOutcome::Finished;
  }
  if (!classic) recordScope(store, request.scope, progress, shape);
  // Without the memory for them, a search passes over the rows instead.
  if (program.searchAidsAfterBuild) prepareSearch(store);
  store.indexPresent = true;
  return BuildOutcome::Finished;
}

}  // namespace quillonet
