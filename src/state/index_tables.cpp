#include "state/index_tables.h"

#include <algorithm>
#include <cassert>

namespace quillonet {

std::int32_t IndexTables::entryDocument(std::int32_t i) const {
  const std::uint32_t row = static_cast<std::uint32_t>(i - 1);
  const std::uint32_t* first = m_firstRows.data();
  const std::uint32_t* end = first + m_firstRows.size();
  // The last document whose rows begin at or before the row; the documents before it
  // that begin at the same row have no rows.
  return static_cast<std::int32_t>(std::upper_bound(first, end, row) - first);
}

bool IndexTables::registerDocument(std::string_view path) {
  const std::size_t pathStart = m_pathText.size();
  if (!m_firstRows.push(static_cast<std::uint32_t>(m_rowWords.size()))) return false;
  if (!m_pathText.append(path.data(), path.size()) || !m_pathEnds.push(m_pathText.size())) {
    m_pathText.shrinkTo(pathStart);
    m_firstRows.shrinkTo(m_firstRows.size() - 1);
    return false;
  }
  return true;
}

bool IndexTables::appendEntry(std::string_view word) {
  assert(!m_firstRows.empty());
  const std::uint32_t number = m_dictionary.intern(word);
  return number != WordDictionary::kNone && m_rowWords.push(number);
}

bool IndexTables::startDocumentsUpTo(std::int32_t document) {
  const auto row = static_cast<std::uint32_t>(m_rowWords.size());
  while (static_cast<std::int32_t>(m_firstRows.size()) < document)
    if (!m_firstRows.push(row)) return false;
  return true;
}

bool IndexTables::appendLoadedEntry(std::string_view word, std::int32_t document) {
  if (!startDocumentsUpTo(document)) return false;
  const std::uint32_t number = m_dictionary.intern(word);
  return number != WordDictionary::kNone && m_rowWords.push(number);
}

bool IndexTables::finishLoadedRows(std::int32_t documents) { return startDocumentsUpTo(documents); }

bool IndexTables::appendLoadedPath(std::string_view path) {
  const std::size_t pathStart = m_pathText.size();
  if (!m_pathText.append(path.data(), path.size()) || !m_pathEnds.push(m_pathText.size())) {
    m_pathText.shrinkTo(pathStart);
    return false;
  }
  return true;
}

bool IndexTables::reserve(std::int32_t entries, std::int32_t documents, std::size_t distinctWords,
                          std::size_t pathBytes) {
  const auto e = static_cast<std::size_t>(entries);
  const auto d = static_cast<std::size_t>(documents);
  return m_rowWords.reserve(e) && m_firstRows.reserve(d) && m_pathEnds.reserve(d) &&
         m_pathText.reserve(pathBytes) && m_dictionary.reserve(distinctWords, distinctWords * 8);
}

std::size_t IndexTables::bytesUsed() const {
  return m_dictionary.bytesUsed() + m_rowWords.size() * sizeof(std::uint32_t) +
         m_firstRows.size() * sizeof(std::uint32_t) + m_pathText.size() +
         m_pathEnds.size() * sizeof(std::uint64_t);
}

}  // namespace quillonet
