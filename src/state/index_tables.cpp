#include "state/index_tables.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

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
  m_searchPrepared = false;
  const std::size_t pathStart = m_pathText.size();
  if (!m_firstRows.push(static_cast<std::uint32_t>(m_rowWords.size()))) return false;
  if (!m_pathText.append(path.data(), path.size()) || !m_pathEnds.push(m_pathText.size())) {
    m_pathText.shrinkTo(pathStart);
    m_firstRows.shrinkTo(m_firstRows.size() - 1);
    return false;
  }
  return true;
}

void IndexTables::dropLastDocument() {
  assert(!m_firstRows.empty());
  m_searchPrepared = false;
  m_rowWords.shrinkTo(m_firstRows[m_firstRows.size() - 1]);
  m_firstRows.shrinkTo(m_firstRows.size() - 1);
  m_pathEnds.shrinkTo(m_pathEnds.size() - 1);
  m_pathText.shrinkTo(m_pathEnds.empty() ? 0 : m_pathEnds[m_pathEnds.size() - 1]);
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
  return number != WordDictionary::kNone && m_rowWords.push(number);
}

bool IndexTables::appendEntryNumbers(const std::uint32_t* numbers, std::size_t count) {
  assert(!m_firstRows.empty());
  m_searchPrepared = false;
  return m_rowWords.append(numbers, count);
}

SharedWordDictionary& IndexTables::shareDictionary() {
  if (m_shared == nullptr) m_shared = std::make_unique<SharedWordDictionary>(m_dictionary);
  return *m_shared;
}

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

namespace {

// The first eight characters of a word as one number that orders as the characters do.
std::uint64_t orderKey(std::string_view word) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
  return key;
}

// Rows per thread, at the least, that make the search aids worth making on several.
constexpr std::size_t kRowsPerThreadMin = 1 << 20;
constexpr unsigned kThreadsMax = 8;

// Runs part(0) .. part(parts - 1), each on a thread of its own where one can be had,
// the rest on this one, and waits for all of them.
template <typename Part>
void runParts(unsigned parts, const Part& part) {
  std::vector<std::thread> threads;
  unsigned started = 1;
  try {
    for (; started < parts; ++started) threads.emplace_back(part, started);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  for (unsigned p = started; p < parts; ++p) part(p);
  part(0);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

bool IndexTables::prepareSearch(const std::function<void()>& alive) {
  m_searchPrepared = false;
  // `alive` is told on this thread alone: between the steps, and every this many rows
  // within the part of the work this thread does.
  constexpr std::size_t kRowsBetweenCalls = std::size_t{1} << 20;
  auto tell = [&alive] {
    if (alive) alive();
  };
  const std::uint32_t words = m_dictionary.size();
  const std::size_t rows = m_rowWords.size();
  struct Keyed {
    std::uint64_t key;
    std::uint32_t word;
  };
  GrowableArray<std::uint32_t> next;
  GrowableArray<Keyed> keyed;
  // The counts start from zero even where aids of earlier rows are still there.
  m_postingStarts.shrinkTo(0);
  if (!m_postingStarts.resize(static_cast<std::size_t>(words) + 1) ||
      !m_postingDocuments.resizeForOverwrite(rows) || !next.resizeForOverwrite(words) ||
      !keyed.resizeForOverwrite(words) || !m_sortedWords.resizeForOverwrite(words))
    return false;

  // The words in the order of their characters: by their first eight, then by all; on a
  // thread of their own while the documents of each word are placed.
  std::atomic<bool> sorted = false;
  auto sortWords = [&] {
    for (std::uint32_t w = 0; w < words; ++w) keyed[w] = {orderKey(m_dictionary.word(w)), w};
    std::sort(keyed.data(), keyed.data() + words, [this](const Keyed& a, const Keyed& b) {
      if (a.key != b.key) return a.key < b.key;
      return m_dictionary.word(a.word) < m_dictionary.word(b.word);
    });
    for (std::uint32_t w = 0; w < words; ++w) m_sortedWords[w] = keyed[w].word;
    sorted = true;
  };
  std::thread sorter;
  try {
    sorter = std::thread(sortWords);
  } catch (const std::system_error&) {
    sortWords();
  } catch (const std::bad_alloc&) {
    sortWords();
  }

  // The documents of each word: counted, then placed, document by document, so that
  // each word's documents come in ascending order. Each thread does the words of a
  // range of its own, over all rows.
  const unsigned parts = static_cast<unsigned>(std::clamp<std::size_t>(
      rows / kRowsPerThreadMin, 1,
      std::min(kThreadsMax, std::max(1u, std::thread::hardware_concurrency()))));
  std::uint32_t* starts = m_postingStarts.data();
  const std::uint32_t* rowWords = m_rowWords.data();
  auto range = [words, parts](unsigned part) {
    return std::pair<std::uint32_t, std::uint32_t>(
        static_cast<std::uint32_t>(std::uint64_t{words} * part / parts),
        static_cast<std::uint32_t>(std::uint64_t{words} * (part + 1) / parts));
  };
  runParts(parts, [&](unsigned part) {
    const auto [low, high] = range(part);
    for (std::size_t i = 0; i < rows; ++i) {
      if (rowWords[i] - low < high - low) ++starts[rowWords[i] + 1];
      if (part == 0 && (i + 1) % kRowsBetweenCalls == 0) tell();
    }
  });
  tell();
  for (std::uint32_t w = 0; w < words; ++w) starts[w + 1] += starts[w];
  if (words > 0) std::memcpy(next.data(), starts, words * sizeof(std::uint32_t));
  const auto documents = static_cast<std::int32_t>(m_firstRows.size());
  runParts(parts, [&](unsigned part) {
    const auto [low, high] = range(part);
    std::size_t passed = 0;
    for (std::int32_t d = 1; d <= documents; ++d) {
      const auto [first, end] = documentRows(d);
      for (std::int32_t row = first; row < end; ++row) {
        const std::uint32_t word = rowWords[row];
        if (word - low < high - low)
          m_postingDocuments[next[word]++] = static_cast<std::uint32_t>(d);
      }
      passed += static_cast<std::size_t>(end - first);
      if (part == 0 && passed >= kRowsBetweenCalls) {
        passed = 0;
        tell();
      }
    }
  });
  tell();
  // The sort may still run: the windows are painted while it does.
  while (alive && sorter.joinable() && !sorted) {
    tell();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (sorter.joinable()) sorter.join();
  tell();
  m_searchPrepared = true;
  return true;
}

std::pair<const std::uint32_t*, const std::uint32_t*> IndexTables::wordsBeginningWith(
    std::string_view prefix) const {
  const std::uint32_t* first = m_sortedWords.data();
  const std::uint32_t* end = first + m_sortedWords.size();
  auto below = [this, prefix](std::uint32_t word, std::nullptr_t) {
    return m_dictionary.word(word) < prefix;
  };
  auto beginsWith = [this, prefix](std::nullptr_t, std::uint32_t word) {
    return m_dictionary.word(word).substr(0, prefix.size()) > prefix;
  };
  const std::uint32_t* from = std::lower_bound(first, end, nullptr, below);
  return {from, std::upper_bound(from, end, nullptr, beginsWith)};
}

}  // namespace quillonet
