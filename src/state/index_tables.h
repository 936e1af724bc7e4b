// IndexTables: the rows of one index. Each distinct word is held once in a dictionary
// and a row holds its word's number; the rows of a document follow each other, in
// increasing document number, so a document keeps only where its rows begin. Documents
// keep their whole paths. Memory grows with what the tables hold; a growth that the
// system refuses is a value (false), and the tables are then as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "state/document_stamp.h"
#include "state/search_aids.h"
#include "state/word_dictionary.h"
#include "support/growable_array.h"

namespace quillonet {

class SharedWordDictionary;

class IndexTables {
 public:
  IndexTables();
  IndexTables(IndexTables&&) noexcept;
  IndexTables& operator=(IndexTables&&) noexcept;
  ~IndexTables();

  std::int32_t entryCount() const { return static_cast<std::int32_t>(m_rowWords.size()); }
  std::int32_t documentCount() const { return static_cast<std::int32_t>(m_pathEnds.size()); }
  // The documents whose rows are placed: documentCount() once the paths are there too
  // (a load places the rows of every document before its path).
  std::int32_t rowDocumentCount() const { return static_cast<std::int32_t>(m_firstRows.size()); }

  // Row i and document d, both counted from 1.
  std::string_view entryWord(std::int32_t i) const {
    return m_dictionary.word(m_rowWords[static_cast<std::size_t>(i) - 1]);
  }
  std::uint32_t entryWordNumber(std::int32_t i) const {
    return m_rowWords[static_cast<std::size_t>(i) - 1];
  }
  // The document of row i: found among the documents' first rows (a binary search).
  std::int32_t entryDocument(std::int32_t i) const;
  std::string_view documentPath(std::int32_t d) const {
    const std::size_t begin = d == 1 ? 0 : m_pathEnds[static_cast<std::size_t>(d) - 2];
    return {m_pathText.data() + begin,
            static_cast<std::size_t>(m_pathEnds[static_cast<std::size_t>(d) - 1] - begin)};
  }
  // The rows of document d: the 0-based indexes first..end-1 of the row columns.
  std::pair<std::int32_t, std::int32_t> documentRows(std::int32_t d) const {
    const auto first = static_cast<std::int32_t>(m_firstRows[static_cast<std::size_t>(d) - 1]);
    const auto end = d < static_cast<std::int32_t>(m_firstRows.size())
                         ? static_cast<std::int32_t>(m_firstRows[static_cast<std::size_t>(d)])
                         : entryCount();
    return {first, end};
  }

  // What was recorded of document d's file when it was read; all zero when nothing was.
  DocumentStamp documentStamp(std::int32_t d) const {
    const auto at = static_cast<std::size_t>(d) - 1;
    return at < m_stamps.size() ? m_stamps[at] : DocumentStamp{};
  }
  // Records `stamp` for document d (1..documentCount()); false without the memory.
  bool setDocumentStamp(std::int32_t d, const DocumentStamp& stamp);

  // The word numbers of every row, row 1 first, for passes over many rows.
  const std::uint32_t* entryWordNumbers() const { return m_rowWords.data(); }
  const WordDictionary& dictionary() const { return m_dictionary; }
  // The dictionary of `other` becomes these tables' (which must have no rows), so that
  // the word numbers of other's rows stay those of the same words here; `other` keeps its
  // rows, paths and stamps, and takes a dictionary back with giveDictionaryBack.
  void takeDictionaryOf(IndexTables& other);
  // The dictionary goes back to `other`, with every word added meanwhile (which nothing
  // shown or saved depends on); these tables are left without one.
  void giveDictionaryBack(IndexTables& other);

  // The building of an index: a new document (its path as given), which takes the
  // rows appended after it.
  bool registerDocument(std::string_view path);
  // The last document and its rows go, as if it had never been registered; the words
  // they added stay in the dictionary, which nothing shown or saved depends on.
  void dropLastDocument();
  bool appendEntry(std::string_view word);
  // `count` rows of the current document at once, of words already in the dictionary
  // (their numbers); false without the memory (nothing is appended).
  bool appendEntryNumbers(const std::uint32_t* numbers, std::size_t count);
  // From shareDictionary() to endSharing(), other threads may add words to the
  // dictionary through what it returns, and appendEntry goes through it too. Nothing
  // else may read the dictionary meanwhile.
  SharedWordDictionary& shareDictionary();
  void endSharing();

  // The loading of an index, whose rows come before the paths: a row of document
  // `document` (never smaller than the one of the row before), then, after the last row,
  // the documents' paths in order. finishRows(documents) ends the rows of a file that
  // announces `documents` documents.
  bool appendLoadedEntry(std::string_view word, std::int32_t document);
  // `count` such rows at once, their words looked up with their slots asked for ahead.
  bool appendLoadedEntries(const std::string_view* words, const std::int32_t* documents,
                           std::size_t count);
  bool finishLoadedRows(std::int32_t documents);
  bool appendLoadedPath(std::string_view path);
  // The loading of a file whose dictionary comes first: each word once (its number, the
  // next one; kNone without the memory), then the rows of each document as the numbers
  // of its words, documents in increasing number, then the paths as above.
  std::uint32_t appendLoadedWord(std::string_view word) { return m_dictionary.intern(word); }
  bool appendLoadedNumbers(std::int32_t document, const std::uint32_t* numbers, std::size_t count);

  // The aids of a search (SearchAids), made by search_aids/ once the rows are complete
  // and dropped by any change; without them a search passes over the rows. They leave
  // the tables, which then have none, so that making them again reuses their memory.
  SearchAids takeSearchAids();
  // Aids made for the rows as they are now: one start more than the words, a document
  // for each row, each word once in the order.
  void adoptSearchAids(SearchAids&& aids);
  bool searchPrepared() const { return m_searchPrepared; }
  // Requires searchPrepared(). The documents of word `word`, first..end.
  std::pair<const std::uint32_t*, const std::uint32_t*> documentsOf(std::uint32_t word) const {
    const std::uint32_t* all = m_postingDocuments.data();
    return {all + m_postingStarts[word], all + m_postingStarts[word + 1]};
  }
  // Requires searchPrepared(). The words that begin with `prefix` (all of them for an
  // empty one), as the numbers of a run of the sorted words.
  std::pair<const std::uint32_t*, const std::uint32_t*> wordsBeginningWith(
      std::string_view prefix) const;

 private:
  // The binary image of the tables reads and writes their columns as they are.
  friend class IndexImage;

  bool startDocumentsUpTo(std::int32_t document);

  WordDictionary m_dictionary;
  std::unique_ptr<SharedWordDictionary> m_shared;
  GrowableArray<std::uint32_t> m_rowWords;
  // Where each document's rows begin (0-based row index), by document.
  GrowableArray<std::uint32_t> m_firstRows;
  GrowableArray<char> m_pathText;
  // Where each document's path ends in m_pathText, by document.
  GrowableArray<std::uint64_t> m_pathEnds;
  // By document, up to the last one stamped; the documents after it have none.
  GrowableArray<DocumentStamp> m_stamps;
  // The search aids (see SearchAids), valid while m_searchPrepared.
  bool m_searchPrepared = false;
  GrowableArray<std::uint32_t> m_postingStarts;
  GrowableArray<std::uint32_t> m_postingDocuments;
  GrowableArray<std::uint32_t> m_sortedWords;
};

}  // namespace quillonet
