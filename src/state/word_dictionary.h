// WordDictionary: every distinct word of the index, held once and numbered 0, 1, 2 ...
// (in the order the words were first met, unless several threads added them). A row of
// the index holds a word's number, not its text. Finding a word is one look-up in a hash
// table of the numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/growable_array.h"

namespace quillonet {

class WordDictionary {
 public:
  static constexpr std::uint32_t kNone = 0xFFFF'FFFF;
  // The longest word it holds (a word is at most 30 characters; the room is for any).
  static constexpr std::size_t kWordMax = 255;

  WordDictionary() = default;
  WordDictionary(WordDictionary&&) noexcept = default;
  WordDictionary& operator=(WordDictionary&&) noexcept = default;

  std::uint32_t size() const { return static_cast<std::uint32_t>(m_offsets.size()); }
  // The slots of its table, at least twice its words: what it holds beyond their text.
  std::size_t slotCount() const { return m_slots.size(); }
  // Requires id < size().
  std::string_view word(std::uint32_t id) const {
    const char* at = m_text.data() + m_offsets[id];
    return {at + 1, static_cast<unsigned char>(*at)};
  }
  // The number of `word`, or kNone when it is not held.
  std::uint32_t find(std::string_view word) const;
  // The number of `word` (at most kWordMax characters), added when new; kNone when the
  // memory for it is not there (the dictionary is then as it was).
  std::uint32_t intern(std::string_view word) { return intern(word, hashOf(word)); }
  // The same with the word's hash (hashOf) worked out before, for callers that look a
  // batch of words up and ask for their slots ahead (prefetch).
  std::uint32_t intern(std::string_view word, std::uint32_t hash);
  static std::uint32_t hashOf(std::string_view word);
  // The most words `slotCount` slots of the hash table take: three in four. Fuller, the
  // probes for a new word grow long; emptier, a dictionary just past a doubling holds
  // half as many slots again as it needs.
  static constexpr std::uint64_t wordsFitting(std::uint64_t slotCount) { return slotCount / 4 * 3; }
  // A hint that the slot of `hash` is wanted soon.
  void prefetch(std::uint32_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(m_slots.data() + (hash & (m_slots.size() - 1)));
  }
  // Once the slot is in: a hint that the text of the word in it is wanted soon.
  void prefetchText(std::uint32_t hash) const {
    if (m_slots.empty()) return;
    const std::uint64_t slot = m_slots[hash & (m_slots.size() - 1)];
    if (slot != 0)
      __builtin_prefetch(m_text.data() + m_offsets[static_cast<std::uint32_t>(slot) - 1]);
  }

 private:
  // The binary image of the tables reads and writes the dictionary as it is.
  friend class IndexImage;
  // The threads of a build add words to it in place.
  friend class SharedWordDictionary;

  bool growTable(std::size_t slots);

  // Each word as its length byte and its characters, one after the other.
  GrowableArray<char> m_text;
  // Where each word begins in m_text, by number.
  GrowableArray<std::uint32_t> m_offsets;
  // Open addressing: a slot holds (hash << 32) | (number + 1); 0 is an empty slot.
  GrowableArray<std::uint64_t> m_slots;
};

}  // namespace quillonet
