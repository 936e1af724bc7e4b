/*
 * Keeps rows as word numbers in document order; a row's document is not stored but follows from
 * m_firstRows, the row count at which each document began. A build registers a document and then
 * appends its rows. A load appends rows under ascending document numbers and the paths apart from
 * them, and finishLoadedRows then begins the last documents that have no rows. Appending rows or
 * paths clears m_searchPrepared, and adoptSearchAids sets it again.
 */
#include "state/index_tables.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "state/shared_word_dictionary.h"

namespace quillonet {

// Out of line, where the shared dictionary is a whole type.
IndexTables::IndexTables() = default;
IndexTables::IndexTables(IndexTables&&) noexcept = default;
IndexTables& IndexTables::operator=(IndexTables&&) noexcept = default;
IndexTables::~IndexTables() = default;

// With first rows {0, 3, 3}, entry 4 is row 3: upper_bound runs to the end, offset 3, so the entry
// belongs to document 3 and document 2 is empty.
std::int32_t IndexTables::entryDocument(std::int32_t i) const {
  const std::uint32_t row = static_cast<std::uint32_t>(i - 1);
  const std::uint32_t* first = m_firstRows.data();
  const std::uint32_t* end = first + m_firstRows.size();
  // The last document whose rows begin at or before the row; the documents before it
  // that begin at the same row have no rows.
  return static_cast<std::int32_t>(std::upper_bound(first, end, row) - first);
}

bool IndexTables::registerDocument(std::string_view path) {
  m_searchPrepared = false;
  const std::size_t pathStart = m_pathText.size();
  if (!m_firstRows.push(static_cast<std::uint32_t>(m_rowWords.size()))) return false;
  if (!m_pathText.append(path.data(), path.size()) || !m_pathEnds.push(m_pathText.size())) {
    // Both steps are undone, so that m_firstRows and m_pathEnds keep one number per document; the
    // text may have grown although its end was not recorded.
    m_pathText.shrinkTo(pathStart);
    m_firstRows.shrinkTo(m_firstRows.size() - 1);
    return false;
  }
  return true;
}

void IndexTables::dropLastDocument() {
  assert(!m_firstRows.empty());
  m_searchPrepared = false;
  // Must come before m_firstRows shrinks, since the document's first row is the row count to go
  // back to. Its words stay in the dictionary.
  m_rowWords.shrinkTo(m_firstRows[m_firstRows.size() - 1]);
  m_firstRows.shrinkTo(m_firstRows.size() - 1);
  m_pathEnds.shrinkTo(m_pathEnds.size() - 1);
  m_pathText.shrinkTo(m_pathEnds.empty() ? 0 : m_pathEnds[m_pathEnds.size() - 1]);
  if (m_stamps.size() > m_pathEnds.size()) m_stamps.shrinkTo(m_pathEnds.size());
}

bool IndexTables::setDocumentStamp(std::int32_t d, const DocumentStamp& stamp) {
  const auto at = static_cast<std::size_t>(d) - 1;
  // Documents passed over get an all-zero stamp, which counts as not recorded: with two stamps
  // held, d = 5 pushes three and the last is then overwritten.
  while (m_stamps.size() <= at)
    if (!m_stamps.push(DocumentStamp{})) return false;
  m_stamps.data()[at] = stamp;
  return true;
}

void IndexTables::takeDictionaryOf(IndexTables& other) {
  // Rows already here would hold numbers of the dictionary about to be replaced.
  assert(m_rowWords.empty() && m_shared == nullptr && other.m_shared == nullptr);
  m_searchPrepared = false;
  m_dictionary = std::move(other.m_dictionary);
  other.m_dictionary = WordDictionary();
}

// Rows still held here keep their numbers but lose the words behind them, as the dictionary left
// in place is empty.
void IndexTables::giveDictionaryBack(IndexTables& other) {
  assert(m_shared == nullptr && other.m_shared == nullptr);
  other.m_dictionary = std::move(m_dictionary);
  m_dictionary = WordDictionary();
  m_searchPrepared = false;
}

bool IndexTables::appendEntry(std::string_view word) {
  assert(!m_firstRows.empty());
  m_searchPrepared = false;
  std::uint32_t number = WordDictionary::kNone;
  if (m_shared != nullptr) {
    const std::uint32_t hash = WordDictionary::hashOf(word);
    if (!m_shared->intern(&word, &hash, 1, &number)) return false;
  } else {
    number = m_dictionary.intern(word);
  }
  // A word that got no number adds no row.
  return number != WordDictionary::kNone && m_rowWords.push(number);
}

bool IndexTables::appendEntryNumbers(const std::uint32_t* numbers, std::size_t count) {
  assert(!m_firstRows.empty());
  m_searchPrepared = false;
  return m_rowWords.append(numbers, count);
}

SharedWordDictionary& IndexTables::shareDictionary() {
  // Repeated calls return the same dictionary until endSharing, after which references to it
  // dangle.
  if (m_shared == nullptr) m_shared = std::make_unique<SharedWordDictionary>(m_dictionary);
  return *m_shared;
}

void IndexTables::endSharing() { m_shared.reset(); }

// With 7 rows and two documents begun, asking for document 5 pushes 7 three times: 3 and 4 stay
// empty and the next row falls to 5. A number already begun pushes nothing, so rows must arrive in
// document order.
bool IndexTables::startDocumentsUpTo(std::int32_t document) {
  const auto row = static_cast<std::uint32_t>(m_rowWords.size());
  while (static_cast<std::int32_t>(m_firstRows.size()) < document)
    if (!m_firstRows.push(row)) return false;
  return true;
}

bool IndexTables::appendLoadedEntry(std::string_view word, std::int32_t document) {
  m_searchPrepared = false;
  if (!startDocumentsUpTo(document)) return false;
  const std::uint32_t number = m_dictionary.intern(word);
  return number != WordDictionary::kNone && m_rowWords.push(number);
}

bool IndexTables::appendLoadedEntries(const std::string_view* words, const std::int32_t* documents,
                                      std::size_t count) {
  m_searchPrepared = false;
  // Each batch is hashed, then prefetched, then interned, so that the memory fetches of its words
  // overlap; 130 rows go as 64, 64 and 2. On failure the rows already appended remain.
  constexpr std::size_t kBatch = 64;
  std::uint32_t hashes[kBatch];
  for (std::size_t first = 0; first < count; first += kBatch) {
    const std::size_t n = count - first < kBatch ? count - first : kBatch;
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = WordDictionary::hashOf(words[first + i]);
      m_dictionary.prefetch(hashes[i]);
    }
    for (std::size_t i = 0; i < n; ++i) m_dictionary.prefetchText(hashes[i]);
    for (std::size_t i = 0; i < n; ++i) {
      if (!startDocumentsUpTo(documents[first + i])) return false;
      const std::uint32_t number = m_dictionary.intern(words[first + i], hashes[i]);
      if (number == WordDictionary::kNone || !m_rowWords.push(number)) return false;
    }
  }
  return true;
}

bool IndexTables::appendLoadedNumbers(std::int32_t document, const std::uint32_t* numbers,
                                      std::size_t count) {
  m_searchPrepared = false;
  // The document must begin before its rows are appended, because it records the current row count
  // as its first row.
  return startDocumentsUpTo(document) && m_rowWords.append(numbers, count);
}

bool IndexTables::finishLoadedRows(std::int32_t documents) { return startDocumentsUpTo(documents); }

bool IndexTables::appendLoadedPath(std::string_view path) {
  m_searchPrepared = false;
  const std::size_t pathStart = m_pathText.size();
  if (!m_pathText.append(path.data(), path.size()) || !m_pathEnds.push(m_pathText.size())) {
    m_pathText.shrinkTo(pathStart);
    return false;
  }
  return true;
}

SearchAids IndexTables::takeSearchAids() {
  m_searchPrepared = false;
  return SearchAids{std::move(m_postingStarts), std::move(m_postingDocuments),
                    std::move(m_sortedWords)};
}

void IndexTables::adoptSearchAids(SearchAids&& aids) {
  // One start more than the words, so that a word's documents end where the next word's begin, the
  // last word's included.
  assert(aids.postingStarts.size() == std::size_t{m_dictionary.size()} + 1);
  assert(aids.postingDocuments.size() == m_rowWords.size());
  assert(aids.sortedWords.size() == m_dictionary.size());
  m_postingStarts = std::move(aids.postingStarts);
  m_postingDocuments = std::move(aids.postingDocuments);
  m_sortedWords = std::move(aids.sortedWords);
  m_searchPrepared = true;
}

std::pair<const std::uint32_t*, const std::uint32_t*> IndexTables::wordsBeginningWith(
    std::string_view prefix) const {
  const std::uint32_t* first = m_sortedWords.data();
  const std::uint32_t* end = first + m_sortedWords.size();
  // The searches pass nullptr as the value, since both comparisons take the prefix from their
  // capture.
  auto below = [this, prefix](std::uint32_t word, std::nullptr_t) {
    return m_dictionary.word(word) < prefix;
  };
  auto beginsWith = [this, prefix](std::nullptr_t, std::uint32_t word) {
    return m_dictionary.word(word).substr(0, prefix.size()) > prefix;
  };
  const std::uint32_t* from = std::lower_bound(first, end, nullptr, below);
  // For "car" among "ca", "car", "care", "cat", the range starts at "car" and ends before "cat",
  // the first word whose cut exceeds the prefix. An empty prefix takes in all the words.
  return {from, std::upper_bound(from, end, nullptr, beginsWith)};
}

}  // namespace quillonet
