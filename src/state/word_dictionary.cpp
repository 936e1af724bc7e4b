/*
 * Numbers words through an open-addressed hash table: a probe starts at the slot the hash picks
 * and steps on to a match or an empty slot. find and intern share that walk, and intern fills the
 * empty slot it ends on. Both need a power-of-two slot count for the mask, and some slot left
 * empty, or the probe for a new word would never end.
 */
#include "state/word_dictionary.h"

#include <cstring>

namespace quillonet {
namespace {

constexpr std::size_t kFirstSlots = 1024;
constexpr std::uint64_t kTextLimit = 0xFFFF'FFFFu;

std::uint64_t load64(const char* at, std::size_t n) {
  std::uint64_t value = 0;
  std::memcpy(&value, at, n < 8 ? n : 8);
  return value;
}

}  // namespace

std::uint32_t WordDictionary::hashOf(std::string_view word) {
  std::uint64_t h = 0x9E37'79B9'7F4A'7C15ull ^ word.size();
  for (std::size_t i = 0; i < word.size(); i += 8) {
    h ^= load64(word.data() + i, word.size() - i);
    h *= 0xFF51'AFD7'ED55'8CCDull;
    h ^= h >> 32;
  }
  h *= 0xC4CE'B9FE'1A85'EC53ull;
  return static_cast<std::uint32_t>(h >> 32);
}

std::uint32_t WordDictionary::find(std::string_view word) const {
  if (m_slots.empty()) return kNone;
  const std::uint32_t hash = hashOf(word);
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = m_slots[i];
    if (slot == 0) return kNone;
    if (static_cast<std::uint32_t>(slot >> 32) == hash) {
      const std::uint32_t id = static_cast<std::uint32_t>(slot) - 1;
      if (this->word(id) == word) return id;
    }
  }
}

std::uint32_t WordDictionary::intern(std::string_view word, std::uint32_t hash) {
  // The length is stored in one byte, so a longer word is cut, and the hash must then be that of
  // the cut word.
  if (word.size() > kWordMax) {
    word = word.substr(0, kWordMax);
    hash = hashOf(word);
  }
  // Growing moves slots, so it comes before the probe: 1024 slots take 768 words, and with 768
  // held the table doubles first.
  if (size() + 1 > wordsFitting(m_slots.size()) &&
      !growTable(m_slots.empty() ? kFirstSlots : m_slots.size() * 2))
    return kNone;
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const std::uint64_t slot = m_slots[i];
    if (slot == 0) break;
    if (static_cast<std::uint32_t>(slot >> 32) == hash) {
      const std::uint32_t id = static_cast<std::uint32_t>(slot) - 1;
      if (this->word(id) == word) return id;
    }
  }
  const std::uint32_t id = size();
  const std::size_t offset = m_text.size();
  if (id == kNone - 1 || offset + 1 + word.size() > kTextLimit) return kNone;
  if (!m_offsets.push(static_cast<std::uint32_t>(offset))) return kNone;
  const char length = static_cast<char>(word.size());
  if (!m_text.push(length) || !m_text.append(word.data(), word.size())) {
    // The slot is written last, so undoing a failed append only means cutting both columns back.
    m_text.shrinkTo(offset);
    m_offsets.shrinkTo(id);
    return kNone;
  }
  m_slots[i] = (static_cast<std::uint64_t>(hash) << 32) | (id + 1u);
  return id;
}

bool WordDictionary::growTable(std::size_t slots) {
  GrowableArray<std::uint64_t> grown;
  if (!grown.resize(slots)) return false;
  const std::size_t mask = slots - 1;
  for (std::size_t k = 0; k < m_slots.size(); ++k) {
    const std::uint64_t slot = m_slots[k];
    if (slot == 0) continue;
    // The slot carries its hash and the words are distinct, so no text is read or compared.
    std::size_t i = static_cast<std::uint32_t>(slot >> 32) & mask;
    while (grown[i] != 0) i = (i + 1) & mask;
    grown[i] = slot;
  }
  m_slots.swap(grown);
  return true;
}

}  // namespace quillonet
