#include "persistence/index_body.h"

#include <cstring>

#include "persistence/buffered_lines.h"
#include "persistence/io_error_text.h"
#include "persistence/number_text.h"
#include "platform/memory_info.h"
#include "search_aids/make_search_aids.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/fold_upper.h"

namespace quillonet {
namespace {

// What is kept of each kind of line; the rest of a longer line is skipped unread into
// memory. Lines 5 and 6 keep 250 characters, line 4 (the directory) and a path row as
// many as the store holds, a word row what a word holds.
constexpr std::size_t kSettingsLineMax = 250;
// The least memory a row and a document take once loaded; counts that need more than
// the computer has are refused before anything is allocated for them.
constexpr std::uint64_t kRowBytesMin = 8;
constexpr std::uint64_t kDocumentBytesMin = 24;
// Line 6 of an index file with the daily rebuild switched on, after folding.
constexpr std::string_view kEnabledText = "TRUE";
// The lines before the first word row: version, two counts, directory, time, switch.
constexpr std::int64_t kHeaderLines = 6;
// A number line holds at most this many characters of number; a longer number line is
// not a number.
constexpr std::size_t kNumberCharsMax = 32;
// Up to this many digits always fit a 32-bit value.
constexpr std::size_t kSafeDigits = 9;

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// The value of a line of nothing but up to nine digits, the form the saver writes.
bool plainDigits(std::string_view line, std::int32_t& value) {
  if (line.empty() || line.size() > kSafeDigits) return false;
  std::uint32_t magnitude = 0;
  for (const char c : line) {
    const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  value = static_cast<std::int32_t>(magnitude);
  return true;
}

// The integer of a number line: one signed decimal number of at most 32 characters with
// blanks (any character of code 32 or less) around it, and nothing else on the line.
bool numberOfLine(std::string_view line, std::int32_t& value) {
  if (plainDigits(line, value)) return true;
  std::size_t i = 0;
  while (i < line.size() && isBlankOrControl(line[i])) ++i;
  const std::size_t first = i;
  while (i < line.size() && !isBlankOrControl(line[i])) ++i;
  const std::size_t length = i - first;
  if (length == 0 || length > kNumberCharsMax) return false;
  if (!parseInteger(line.data() + first, line.data() + i, value)) return false;
  while (i < line.size() && isBlankOrControl(line[i])) ++i;
  return i == line.size();
}

std::string documentsText(std::int32_t documents) {
  if (documents == 0) return "the file has no documents";
  if (documents == 1) return "the file has one document";
  return "the file has " + decimal(documents) + " documents";
}

// The rows of a large file take seconds: every this many the progress is told.
constexpr std::int32_t kRowsBetweenProgress = 1 << 18;

struct TableRows {
  TableRows(IndexTables& t, std::size_t pathLength, const LoadProgress& p)
      : tables(t), pathMax(pathLength), progress(p) {}
  void begin(std::int32_t entries) { total = entries; }
  // The rows are handed on in batches, so that the dictionary can look their words up
  // ahead; a lack of memory shows at the end of a batch.
  bool word(std::string_view line, std::int32_t document) {
    if (++taken % kRowsBetweenProgress == 0 && progress)
      progress(static_cast<int>(static_cast<std::int64_t>(taken) * 100 / total));
    // A row keeps its word's first 30 characters.
    const std::size_t length = line.size() < WORD_LENGTH_MAX ? line.size() : WORD_LENGTH_MAX;
    char* at = batchText + pending * WORD_LENGTH_MAX;
    std::memcpy(at, line.data(), length);
    batchWords[pending] = {at, length};
    batchDocuments[pending] = document;
    return ++pending < kBatch || flush();
  }
  bool flush() {
    const std::size_t count = pending;
    pending = 0;
    return tables.appendLoadedEntries(batchWords, batchDocuments, count);
  }
  bool endOfRows(std::int32_t documents) { return flush() && tables.finishLoadedRows(documents); }
  bool path(std::string_view line) { return tables.appendLoadedPath(line.substr(0, pathMax)); }
  IndexTables& tables;
  std::size_t pathMax;
  const LoadProgress& progress;
  std::int32_t total = 0;
  std::int32_t taken = 0;
  static constexpr std::size_t kBatch = 256;
  char batchText[kBatch * WORD_LENGTH_MAX];
  std::string_view batchWords[kBatch];
  std::int32_t batchDocuments[kBatch];
  std::size_t pending = 0;
};

// One pass over the body that stops at the first thing wrong with it, handing each row
// on as soon as it has been checked.
template <typename Lines, typename Rows>
class BodyCheck {
 public:
  BodyCheck(Lines& lines, const StoreCapacities& capacities, std::uint64_t memoryBytes, Rows& rows)
      : m_lines(lines), m_capacities(capacities), m_memoryBytes(memoryBytes), m_rows(rows) {}

  // Sets outOfMemory when the rows could not be handed on for the lack of memory.
  std::string problem() {
    std::int32_t entries = 0;
    std::int32_t documents = 0;
    if (!count("words", m_capacities.entries, kRowBytesMin, entries) ||
        !count("documents", m_capacities.documents, kDocumentBytesMin, documents))
      return m_problem;
    m_announced = kHeaderLines + 2 * static_cast<std::int64_t>(entries) + documents;
    m_rows.begin(entries);
    std::string_view line;
    for (int setting = 0; setting < 3; ++setting) {
      if (!take(line, setting == 0 ? m_capacities.directoryLength : kSettingsLineMax))
        return m_problem;
      settings[setting].assign(line);
    }
    std::int32_t previous = 1;
    char word[WORD_LENGTH_MAX];
    for (std::int32_t row = 1; row <= entries; ++row) {
      if (!take(line, WORD_LENGTH_MAX)) return m_problem;
      // Kept at once: the line stays valid only until the next one is taken.
      const std::size_t wordLength = line.size();
      std::memcpy(word, line.data(), wordLength);
      if (!take(line, kNumberCharsMax)) return m_problem;
      std::int32_t document = 0;
      if (!m_whole || !numberOfLine(line, document)) [[unlikely]]
        return at("the document number is not a number");
      if (document < 1 || document > documents) [[unlikely]]
        return noSuchDocument(document, documents);
      if (document < previous) [[unlikely]]
        return decreasing(document, previous);
      previous = document;
      if (!m_rows.word({word, wordLength}, document)) [[unlikely]]
        return memoryRanOut();
    }
    if (!m_rows.endOfRows(documents)) return memoryRanOut();
    for (std::int32_t row = 1; row <= documents; ++row) {
      if (!take(line, m_capacities.pathLength)) return m_problem;
      if (!m_rows.path(line)) [[unlikely]]
        return memoryRanOut();
    }
    if (!m_lines.atEnd()) {
      ++m_lineNumber;
      return at("more lines follow than the counts announce (" + decimal(m_announced) + " lines)");
    }
    entryCount = entries;
    documentCount = documents;
    return {};
  }

  // What a sound body holds besides its rows.
  bool outOfMemory = false;
  std::int32_t entryCount = 0;
  std::int32_t documentCount = 0;
  std::string settings[3];  // the directory, the time text, the switch line

 private:
  // The first `limit` characters of the next line, which must be there and end with its
  // CR; m_whole tells whether it had no more.
  bool take(std::string_view& line, std::size_t limit) {
    if (m_lines.atEnd()) [[unlikely]]
      return endsAfterLine();
    ++m_lineNumber;
    bool ended = false;
    line = m_lines.next(limit, ended, m_whole);
    return ended || endsInsideLine();
  }

  // Lines 2 and 3: a count of rows that fits its table and the computer's memory, at
  // `bytesEach` bytes a row at least.
  bool count(std::string_view what, std::int32_t capacity, std::uint64_t bytesEach,
             std::int32_t& value) {
    std::string_view line;
    if (!take(line, kNumberCharsMax)) return false;
    const std::string of = "the number of " + std::string(what);
    const std::uint64_t fitting = m_memoryBytes / bytesEach;
    if (!m_whole || !numberOfLine(line, value))
      at(of + " is not a number");
    else if (value < 0)
      at(of + " is negative (" + decimal(value) + ")");
    else if (value > capacity)
      at(of + ", " + decimal(value) + ", is more than the index can hold (" + decimal(capacity) +
         ")");
    else if (static_cast<std::uint64_t>(value) > fitting)
      at(of + ", " + decimal(value) + ", is more than the memory of this computer can hold (" +
         decimal(static_cast<std::int64_t>(fitting)) + ")");
    else
      return true;
    return false;
  }
  [[gnu::noinline]] std::string memoryRanOut() {
    outOfMemory = true;
    m_problem = "out of memory at line " + decimal(m_lineNumber);
    return m_problem;
  }

  // The texts of the problems; kept out of the loops, which rarely need them.
  [[gnu::noinline]] std::string at(std::string_view what) {
    m_problem = "line " + decimal(m_lineNumber) + ": " + std::string(what);
    return m_problem;
  }
  [[gnu::noinline]] std::string noSuchDocument(std::int32_t document, std::int32_t documents) {
    return at("document number " + decimal(document) + " does not exist (" +
              documentsText(documents) + ")");
  }
  [[gnu::noinline]] std::string decreasing(std::int32_t document, std::int32_t previous) {
    return at("document number " + decimal(document) + " is smaller than the one before it (" +
              decimal(previous) + ")");
  }
  std::string announced() const {
    return m_announced == 0 ? std::string()
                            : ", but its counts announce " + decimal(m_announced) + " lines";
  }
  [[gnu::noinline]] bool endsAfterLine() {
    m_problem = "the file ends after line " + decimal(m_lineNumber) + announced();
    return false;
  }
  [[gnu::noinline]] bool endsInsideLine() {
    m_problem = "the file ends inside line " + decimal(m_lineNumber) + announced();
    return false;
  }

  Lines& m_lines;
  const StoreCapacities& m_capacities;
  std::uint64_t m_memoryBytes;
  Rows& m_rows;
  std::int64_t m_lineNumber = 1;  // the version line has been read
  std::int64_t m_announced = 0;   // lines the counts announce; 0 until both are read
  bool m_whole = true;            // the line last taken was not cut
  std::string m_problem;
};

}  // namespace

std::uint64_t loadMemoryLimit() { return platform::physicalMemoryBytes(); }

BodyLoad loadIndexBody(Program& program, LineFile& file, const LoadProgress& progress,
                       std::uint64_t memoryBytes, const std::function<void()>& alive) {
  IndexStore& store = program.store;
  BodyLoad load;
  IndexTables tables;
  BufferedLines lines(file);
  TableRows rows(tables, store.capacities().pathLength, progress);
  BodyCheck<BufferedLines, TableRows> check(lines, store.capacities(), memoryBytes, rows);
  load.problem = check.problem();
  load.outOfMemory = check.outOfMemory;
  if (const std::int32_t code = program.pendingIoError.peek(); code != 0 && !load.outOfMemory)
    load.problem = unreadFileProblem(code);
  // On any failure the new tables go and the store is untouched.
  if (!load.problem.empty()) return load;
  // Without the memory for them, a search passes over the rows instead. The caller is
  // told that the load is alive meanwhile: the aids of a large index take most of a second.
  prepareSearch(tables, alive);

  adoptIndex(program, std::move(tables),
             IndexSettings{check.settings[0], check.settings[1], check.settings[2]});
  return load;
}

IndexSettings settingsOf(const IndexStore& store) {
  return {store.indexedDirectory(), store.autoBuildTime.str(),
          store.autoBuildEnabled ? std::string(kEnabledText) : std::string("FALSE")};
}

void adoptIndex(Program& program, IndexTables&& tables, const IndexSettings& settings) {
  IndexStore& store = program.store;
  store.replaceTables(std::move(tables));
  store.setIndexedDirectory(settings.directory);
  store.autoBuildTime = settings.time;
  store.autoBuildEnabled = foldUpper(settings.switchLine) == kEnabledText;
  // A text file says nothing of what its build walked; a binary file's load sets it after.
  store.scope = {};
  store.shapeChecksum = 0;
}

}  // namespace quillonet
