// SharedWordDictionary: lets the threads of a build add words to one WordDictionary at
// the same time. A word gets its number when it is first added, whichever thread adds
// it, so the numbers follow no order; nothing the index shows depends on them. A word
// added for a document the build then leaves out stays without a row: a search finds no
// document for it, as for a word not held.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <string_view>

#include "state/word_dictionary.h"

namespace quillonet {

class SharedWordDictionary {
 public:
  // Works on `dictionary`, which nothing else may touch until this is gone.
  explicit SharedWordDictionary(WordDictionary& dictionary);
  SharedWordDictionary(const SharedWordDictionary&) = delete;
  SharedWordDictionary& operator=(const SharedWordDictionary&) = delete;
  // The dictionary holds the words added, as if each had been interned there.
  ~SharedWordDictionary();

  // The numbers of `count` words (each at most WordDictionary::kWordMax characters, with
  // its WordDictionary::hashOf) into `numbers`, the new ones added. Safe from any number
  // of threads at once. False when the memory for a word was not there: the words before
  // it have their numbers, it and the later ones none.
  bool intern(const std::string_view* words, const std::uint32_t* hashes, std::size_t count,
              std::uint32_t* numbers);

 private:
  // Under the shared lock, with room for the batch set aside: one word.
  std::uint32_t internOne(std::string_view word, std::uint32_t hash);
  // Sets aside room for `words` more words of `bytes` characters with their length
  // bytes, growing the tables when there is none; false without the memory. Takes the
  // shared lock, which the caller gives back with release().
  bool setAside(std::shared_lock<std::shared_mutex>& lock, std::uint64_t words,
                std::uint64_t bytes);
  void release(std::uint64_t words, std::uint64_t bytes);
  // With the exclusive lock: the dictionary's own sizes brought up to date.
  void settleSizes();

  WordDictionary& m_dictionary;
  // Held shared to add words, exclusively to grow the tables.
  std::shared_mutex m_growth;
  std::atomic<std::uint32_t> m_words;
  std::atomic<std::uint64_t> m_textBytes;
  // What the batches under way have set aside.
  std::atomic<std::uint64_t> m_asideWords = 0;
  std::atomic<std::uint64_t> m_asideBytes = 0;
  // The room of the tables; changed only with the exclusive lock.
  std::uint64_t m_wordRoom = 0;
  std::uint64_t m_textRoom = 0;
};

}  // namespace quillonet
