#include "core/index_build.h"

#include <string>

#include "core/block_file.h"
#include "core/word_extraction.h"
#include "persistence/io_error_text.h"
#include "persistence/line_file.h"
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
constexpr std::string_view kScanPathPrefix = "Document-directory: ";
constexpr std::string_view kReadyStatus = "  Ready";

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

// The state of one build: the word assembler and the one reader of documents, shared
// by every scan of the walk.
class IndexBuilder {
 public:
  explicit IndexBuilder(Program& program)
      : m_program(program),
        m_store(program.store),
        m_classic(program.compatibility.classicCapacity),
        m_assembler(program) {}

  void walkDirectory(std::string_view directoryName);
  // The memory for a document or a row was not there: the build stopped.
  bool outOfMemory() const { return m_outOfMemory || m_assembler.outOfMemory(); }

 private:
  void indexDirectory(const std::string& directory, const platform::DirectoryListing& listing);
  void indexMatchingFiles(const std::string& directory, const Text250& pattern,
                          const platform::DirectoryListing& listing);
  void indexEntries(const std::string& directory, bool skipHeader,
                    platform::DirectoryListing::Search& listed, platform::DirectorySearch* search);

  Program& m_program;
  IndexStore& m_store;
  const bool m_classic;
  WordAssembler m_assembler;
  BlockFile m_file;
  bool m_outOfMemory = false;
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
  for (int taken = 0; taken < kWalkEntriesMax && search.next(entry); ++taken) {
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
  const Text250 path = listFilePath(m_program, kPatternFileName);
  LineFile file(m_program.pendingIoError);
  if (!openTextForReading(m_program, file, path, /*haltOnFailure=*/true)) return;
  // A wrong version line has closed the file: this directory is not scanned.
  if (!checkFormatVersion(m_program, file, path, FORMAT_VERSION)) return;
  for (int i = 0; i < kPatternFileFreeLines; ++i) file.skipLine();
  // Read afresh for every directory, one pattern at a time; at least one entry line is
  // read, so a file that ends after its free lines gives one empty pattern.
  do {
    m_program.mainWindow.setBusyCursor(true);
    const Text250 pattern = foldUpper(file.readLine(kListLineMax));
    file.skipLine();
    indexMatchingFiles(directory, pattern, listing);
  } while (!file.atEnd() && !outOfMemory());
  file.close();
}

void IndexBuilder::indexMatchingFiles(const std::string& directory, const Text250& pattern,
                                      const platform::DirectoryListing& listing) {
  const bool skipHeader = pattern == kWpdPattern;
  m_assembler.beginScan();
  if (m_store.documentCount() >= m_store.capacities().documents) return;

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

// The entries of one scan, from the listing or, when given, from `search`.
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
      // The classic build names a document by its first 250 characters (and takes the
      // words of its file name from them); the file is opened through its whole path.
      const std::string_view documentPath =
          std::string_view(path).substr(0, m_classic ? kPathMax : path.size());
      Text255 status("  ");
      status += documentPath;
      m_program.buildDialog.setStatusText(status);

      const std::int32_t code = m_file.open(path);
      if (code != 0) {
        // Either button goes on with the next entry.
        m_program.dialog.show(messages::documentOpenFailed(ioErrorText(code), documentPath));
      } else if (!m_store.registerDocument(documentPath)) {
        m_file.close();
        m_outOfMemory = true;
      } else {
        m_assembler.beginDocument();
        m_assembler.extractDocumentWords(documentPath, m_file, skipHeader);
        m_file.close();
      }
    }
    if (outOfMemory() || m_assembler.scanStopped() ||
        m_store.documentCount() >= m_store.capacities().documents)
      break;
  }
}

}  // namespace

void loadStopWords(Program& program) {
  IndexStore& store = program.store;
  const Text250 path = listFilePath(program, kStopWordFileName);
  LineFile file(program.pendingIoError);
  if (!openTextForReading(program, file, path, /*haltOnFailure=*/true)) return;
  store.stopWordCount = 0;
  // A wrong version line has closed the file: the build goes on without stop words.
  if (!checkFormatVersion(program, file, path, FORMAT_VERSION)) return;
  for (int i = 0; i < kStopWordFileFreeLines; ++i) file.skipLine();

  const std::int32_t capacity = store.capacities().stopWords;
  // At least one entry line is read: a file that ends after its free lines gives one
  // empty stop word, which matches nothing.
  while (store.stopWordCount < capacity) {
    const Text250 word = foldUpper(file.readLine(kListLineMax));
    file.skipLine();
    ++store.stopWordCount;
    store.stopWord(store.stopWordCount).assign(word.view());
    if (file.atEnd()) break;
  }
  if (store.stopWordCount == capacity && !file.atEnd())
    program.dialog.show(messages::tooManyStopWords());
  file.close();
}

bool buildIndex(Program& program) {
  IndexStore& store = program.store;
  program.buildInProgress = true;
  program.outOfMemory = false;
  program.mainWindow.setStatusText(kCreatingStatus);
  program.mainWindow.setBusyCursor(true);

  loadStopWords(program);
  store.resetForBuild();
  store.dataModified = true;
  bool outOfMemory = false;
  {
    IndexBuilder builder(program);
    builder.walkDirectory(store.indexedDirectory());
    outOfMemory = builder.outOfMemory();
  }

  program.mainWindow.setBusyCursor(false);
  if (outOfMemory) {
    // What was built is no index of the directory: it goes, and with it its memory.
    const std::int32_t documents = store.documentCount();
    store.resetForBuild();
    store.indexPresent = false;
    program.outOfMemory = true;
    program.mainWindow.setStatusText(kReadyStatus);
    program.dialog.show(messages::outOfMemoryWhileBuilding(documents));
    program.buildInProgress = false;
    return false;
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
  return true;
}

}  // namespace quillonet
