#include "state/shared_word_dictionary.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace quillonet {
namespace {

// A slot taken by a thread that is still writing its word: the word's hash and this
// mark, which no number can be (the dictionary holds fewer words than it).
constexpr std::uint32_t kBeingWritten = 0xFFFF'FFFF;
// The most words: numbers up to this one less, so that no slot of a word is the mark.
constexpr std::uint64_t kWordsMax = WordDictionary::kNone - 1;
// The most characters: a word's place in the text is a 32-bit number.
constexpr std::uint64_t kTextMax = 0xFFFF'FFFFu;
constexpr std::uint64_t kFirstTextRoom = 8 * 1024;
// The words of one batch, whose slots are asked for ahead.
constexpr std::size_t kBatch = 64;
// Room beyond a batch for those of other threads, when the tables are grown.
constexpr std::uint64_t kSlackWords = 64 * kBatch;
constexpr std::uint64_t kSlackBytes = kSlackWords * (1 + WordDictionary::kWordMax);

std::uint64_t slotOf(std::uint32_t hash, std::uint32_t low) {
  return (static_cast<std::uint64_t>(hash) << 32) | low;
}

}  // namespace

SharedWordDictionary::SharedWordDictionary(WordDictionary& dictionary)
    : m_dictionary(dictionary),
      m_words(dictionary.size()),
      m_textBytes(dictionary.m_text.size()),
      m_wordRoom(dictionary.size()),
      m_textRoom(dictionary.m_text.size()) {}

SharedWordDictionary::~SharedWordDictionary() { settleSizes(); }

void SharedWordDictionary::settleSizes() {
  // Within the room set aside: no memory is asked for.
  m_dictionary.m_offsets.resizeForOverwrite(m_words.load());
  m_dictionary.m_text.resizeForOverwrite(m_textBytes.load());
}

bool SharedWordDictionary::setAside(std::shared_lock<std::shared_mutex>& lock, std::uint64_t words,
                                    std::uint64_t bytes) {
  for (;;) {
    lock = std::shared_lock(m_growth);
    // The words and characters of every batch under way are at most what they set aside.
    const std::uint64_t asideWords = m_asideWords.fetch_add(words) + words;
    const std::uint64_t asideBytes = m_asideBytes.fetch_add(bytes) + bytes;
    if (m_words.load() + asideWords <= m_wordRoom && m_textBytes.load() + asideBytes <= m_textRoom)
      return true;
    release(words, bytes);
    lock.unlock();

    std::unique_lock grower(m_growth);
    // No batch is under way now; another thread may have grown the tables meanwhile.
    // The room left must also hold what the other threads' next batches set aside, or
    // the test above would send them here again and again.
    const std::uint64_t neededWords = m_words.load() + words + kSlackWords;
    const std::uint64_t neededBytes = m_textBytes.load() + bytes + kSlackBytes;
    if (neededWords <= m_wordRoom && neededBytes <= m_textRoom) continue;
    if (m_words.load() + words > kWordsMax || m_textBytes.load() + bytes > kTextMax) return false;
    settleSizes();
    // Only what has no room grows. As WordDictionary::intern keeps it, at most three in
    // four slots hold a word: the slots double, and the words they leave room for follow.
    std::uint64_t wordRoom = m_wordRoom;
    if (neededWords > m_wordRoom) {
      // A table that already has the room (a dictionary handed over from an index before,
      // its room not yet set aside) keeps its slots: a dictionary added to again and again
      // grows with its words, not by a doubling each time.
      std::size_t slots = m_dictionary.m_slots.size();
      if (WordDictionary::wordsFitting(slots) < neededWords) {
        slots = std::max<std::size_t>(slots * 2, 1024);
        while (WordDictionary::wordsFitting(slots) < neededWords) slots *= 2;
        if (!m_dictionary.growTable(slots)) return false;
      }
      wordRoom = std::min<std::uint64_t>(kWordsMax, WordDictionary::wordsFitting(slots));
    }
    const std::uint64_t textRoom =
        neededBytes <= m_textRoom
            ? m_textRoom
            : std::min(kTextMax, std::max({neededBytes, m_textRoom * 3 / 2, kFirstTextRoom}));
    if (!m_dictionary.m_offsets.reserve(wordRoom) || !m_dictionary.m_text.reserve(textRoom))
      return false;
    m_wordRoom = wordRoom;
    m_textRoom = textRoom;
  }
}

void SharedWordDictionary::release(std::uint64_t words, std::uint64_t bytes) {
  m_asideWords.fetch_sub(words);
  m_asideBytes.fetch_sub(bytes);
}

std::uint32_t SharedWordDictionary::internOne(std::string_view word, std::uint32_t hash) {
  std::uint64_t* slots = m_dictionary.m_slots.data();
  const std::size_t mask = m_dictionary.m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    std::atomic_ref<std::uint64_t> slot(slots[i]);
    std::uint64_t seen = slot.load(std::memory_order_acquire);
    if (seen == 0) {
      if (slot.compare_exchange_strong(seen, slotOf(hash, kBeingWritten),
                                       std::memory_order_acquire)) {
        const std::uint32_t id = m_words.fetch_add(1, std::memory_order_relaxed);
        const std::uint64_t at = m_textBytes.fetch_add(1 + word.size(), std::memory_order_relaxed);
        char* text = m_dictionary.m_text.data() + at;
        text[0] = static_cast<char>(word.size());
        if (!word.empty()) std::memcpy(text + 1, word.data(), word.size());
        m_dictionary.m_offsets[id] = static_cast<std::uint32_t>(at);
        // Whoever finds the slot from now on finds the word written.
        slot.store(slotOf(hash, id + 1), std::memory_order_release);
        return id;
      }
      // Taken meanwhile: `seen` is what it holds now.
    }
    if (static_cast<std::uint32_t>(seen >> 32) != hash) continue;
    while (static_cast<std::uint32_t>(seen) == kBeingWritten) {
      std::this_thread::yield();
      seen = slot.load(std::memory_order_acquire);
    }
    const std::uint32_t id = static_cast<std::uint32_t>(seen) - 1;
    if (m_dictionary.word(id) == word) return id;
  }
}

bool SharedWordDictionary::intern(const std::string_view* words, const std::uint32_t* hashes,
                                  std::size_t count, std::uint32_t* numbers) {
  for (std::size_t first = 0; first < count; first += kBatch) {
    const std::size_t n = std::min(kBatch, count - first);
    std::uint64_t bytes = 0;
    for (std::size_t i = first; i < first + n; ++i) bytes += 1 + words[i].size();
    std::shared_lock<std::shared_mutex> lock;
    if (!setAside(lock, n, bytes)) return false;
    const std::uint64_t* slots = m_dictionary.m_slots.data();
    const std::size_t mask = m_dictionary.m_slots.size() - 1;
    for (std::size_t i = first; i < first + n; ++i) __builtin_prefetch(slots + (hashes[i] & mask));
    // Once the slots are in, the words they name.
    for (std::size_t i = first; i < first + n; ++i) {
      const std::uint64_t slot = std::atomic_ref<const std::uint64_t>(slots[hashes[i] & mask])
                                     .load(std::memory_order_acquire);
      const auto low = static_cast<std::uint32_t>(slot);
      if (slot != 0 && low != kBeingWritten)
        __builtin_prefetch(m_dictionary.m_text.data() + m_dictionary.m_offsets[low - 1]);
    }
    for (std::size_t i = first; i < first + n; ++i) numbers[i] = internOne(words[i], hashes[i]);
    release(n, bytes);
  }
  return true;
}

}  // namespace quillonet
