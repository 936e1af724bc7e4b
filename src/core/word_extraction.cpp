#include "core/word_extraction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/fold_upper.h"
#include "support/message_catalogue.h"

namespace quillonet {
namespace {

// A document of which no word was kept still gets one row, so that the query's walk
// over the runs of documents meets every document.
constexpr std::string_view kPlaceholderWord = "FAKE";

// The most characters of a path that name a document.
constexpr std::size_t kDocumentPathMax = 250;

// The byte classes as two bits for the block loop: a word byte, and a separator (a byte
// that is neither a word byte nor a dropped one). Dropped bytes carry neither.
constexpr std::uint8_t kSplitWord = 1;
constexpr std::uint8_t kSplitSeparator = 2;
constexpr std::array<std::uint8_t, 256> kSplitClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    table[b] = isDroppedChar(c) ? 0 : isWordChar(c) ? kSplitWord : kSplitSeparator;
  }
  return table;
}();

constexpr std::size_t kChunk = 64;

// Bits of positions a..b-1 (a <= b <= 64).
inline std::uint64_t positions(std::size_t a, std::size_t b) {
  const std::uint64_t upToB = b >= 64 ? ~0ull : (1ull << b) - 1;
  const std::uint64_t upToA = a >= 64 ? ~0ull : (1ull << a) - 1;
  return upToB & ~upToA;
}

// The word and separator positions of `count` (at most 64) bytes, one bit each.
inline void classifyBytes(const unsigned char* bytes, std::size_t count, std::uint64_t& words,
                          std::uint64_t& separators) {
  std::uint64_t w = 0;
  std::uint64_t s = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t split = kSplitClasses[bytes[i]];
    w |= (split & kSplitWord) << i;
    s |= (split >> 1) << i;
  }
  words = w;
  separators = s;
}

#if defined(__SSE2__)
// The same for 16 bytes with vector compares: digits, letters, '.' and byte 31 directly;
// the few bytes above 127 through the table.
inline void classify16(const unsigned char* bytes, std::uint64_t& words, std::uint64_t& dropped) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  // Unsigned "v - low < n" as a signed compare of both sides with the high bit flipped.
  auto below = [&](__m128i x, int n) {
    return _mm_cmplt_epi8(_mm_xor_si128(x, flip), _mm_set1_epi8(static_cast<char>(n - 128)));
  };
  const __m128i digit = below(_mm_sub_epi8(v, _mm_set1_epi8('0')), 10);
  const __m128i letter =
      below(_mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 26);
  const __m128i drop =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8(31)));
  std::uint32_t w = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(digit, letter)));
  for (std::uint32_t high = static_cast<std::uint32_t>(_mm_movemask_epi8(v)); high != 0;
       high &= high - 1) {
    const int i = std::countr_zero(high);
    w |= static_cast<std::uint32_t>(kSplitClasses[bytes[i]] & kSplitWord) << i;
  }
  words = w;
  dropped = static_cast<std::uint32_t>(_mm_movemask_epi8(drop));
}
#endif

inline void classifyChunk(const unsigned char* bytes, std::size_t count, std::uint64_t& words,
                          std::uint64_t& separators) {
#if defined(__SSE2__)
  if (count == kChunk) {
    std::uint64_t w = 0;
    std::uint64_t d = 0;
    for (int part = 0; part < 4; ++part) {
      std::uint64_t pw;
      std::uint64_t pd;
      classify16(bytes + 16 * part, pw, pd);
      w |= pw << (16 * part);
      d |= pd << (16 * part);
    }
    words = w;
    separators = ~(w | d);
    return;
  }
#endif
  classifyBytes(bytes, count, words, separators);
}

}  // namespace

WordAssembler::WordAssembler(Program& program)
    : m_program(program),
      m_store(program.store),
      m_stopWords(static_cast<std::size_t>(std::max(program.store.capacities().stopWords, 0))),
      m_documentWords(DOCUMENT_WORD_CAPACITY +
                      static_cast<std::size_t>(std::max(program.store.capacities().stopWords, 0))) {
  reloadStopWords();
}

void WordAssembler::reloadStopWords() {
  beginDocument();
  m_stopWords.clear();
  const std::int32_t count = std::min(m_store.stopWordCount, m_store.capacities().stopWords);
  for (std::int32_t i = 1; i <= count; ++i) {
    const WordKey key = WordKey::of(m_store.stopWord(i).view());
    m_stopWords.insert(key, key.hash());
  }
}

void WordAssembler::beginScan() {
  m_scanStopped = false;
  beginDocument();
}

void WordAssembler::beginDocument() {
  m_documentWords.clear();
  m_documentWordCount = 0;
}

void WordAssembler::setCurrentWord(std::string_view word) {
  m_length = std::min(word.size(), WORD_LENGTH_MAX);
  std::copy_n(word.data(), m_length, m_word);
}

void WordAssembler::recordWord() {
  if (m_length < WORD_LENGTH_MIN) return;
  recordKey(WordKey::folded(m_word, m_length));
}

void WordAssembler::recordKey(const WordKey& key) {
  const std::uint64_t hash = key.hash();
  // The stop words met in this document are kept among its words, marked, so that one
  // look-up answers both tests for a word met before, with the answers of testing the
  // stop words first: a stop word is never recorded and never counts as a word of the
  // document. Beyond DOCUMENT_WORD_CAPACITY words repeats are no longer suppressed.
  const WordHashSet::Probe probe = m_documentWords.find(key, hash);
  if (probe.found) {
    if (probe.marked || m_documentWordCount < DOCUMENT_WORD_CAPACITY) return;
  } else if (m_stopWords.size() != 0 && m_stopWords.contains(key, hash)) {
    m_documentWords.insertAt(probe, key, hash, /*marked=*/true);
    return;
  } else if (m_documentWordCount < DOCUMENT_WORD_CAPACITY) {
    m_documentWords.insertAt(probe, key, hash, /*marked=*/false);
    ++m_documentWordCount;
  }
  if (m_store.entryCount >= m_store.capacities().entries) {
    m_scanStopped = true;
    m_program.dialog.show(messages::entryTableFull());
    return;
  }
  m_store.appendEntry(key.view());
}

// feedByte over a whole block, 64 bytes at a time: the bytes are classified into bit
// masks first, and then each run between two separators is appended to the word at once.
void WordAssembler::feedBlock(std::string_view block) {
  const std::size_t size = block.size();
  std::memcpy(m_block, block.data(), size);
  std::size_t length = m_length;
  for (std::size_t base = 0; base < size; base += kChunk) {
    const unsigned char* chunk = m_block + base;
    const std::size_t count = std::min(kChunk, size - base);
    std::uint64_t words;
    std::uint64_t separators;
    classifyChunk(chunk, count, words, separators);
    std::size_t at = 0;
    while (at < count) {
      const std::uint64_t ahead = separators & ~positions(0, at);
      const std::size_t end =
          ahead == 0 ? count : static_cast<std::size_t>(std::countr_zero(ahead));
      // The run at..end-1 holds word bytes and dropped bytes only.
      if (length == 0 && ahead != 0 && (words & positions(at, end)) == positions(at, end)) {
        // The usual word: whole within the chunk, no dropped byte. Its key is made from
        // the block itself.
        const std::size_t run = end - at;
        if (run >= WORD_LENGTH_MIN)
          recordKey(WordKey::folded(reinterpret_cast<const char*>(chunk) + at,
                                    std::min(run, WORD_LENGTH_MAX)));
        const std::uint64_t next = ~separators & ~positions(0, end + 1);
        at = next == 0 ? count : static_cast<std::size_t>(std::countr_zero(next));
        continue;
      }
      if (end > at && length < WORD_LENGTH_MAX) {
        const std::uint64_t run = positions(at, end);
        if ((words & run) == run) {
          // No dropped byte: copy the run whole. The word buffer and the block copy have
          // room for 32 bytes beyond, so the copy need not know its length.
          std::memcpy(m_word + length, chunk + at, 32);
          length = std::min(WORD_LENGTH_MAX, length + (end - at));
        } else {
          for (std::size_t i = at; i < end && length < WORD_LENGTH_MAX; ++i)
            if (words >> i & 1) m_word[length++] = static_cast<char>(chunk[i]);
        }
      }
      if (ahead == 0) break;
      // A separator ends the word; the separators after it end nothing more.
      if (length >= WORD_LENGTH_MIN) {
        m_length = length;
        recordWord();
      }
      length = 0;
      const std::uint64_t next = ~separators & ~positions(0, end + 1);
      at = next == 0 ? count : static_cast<std::size_t>(std::countr_zero(next));
    }
  }
  m_length = length;
}

void WordAssembler::extractDocumentWords(std::string_view documentPath, BlockFile& file,
                                         bool skipHeader) {
  documentPath = documentPath.substr(0, std::min(documentPath.size(), kDocumentPathMax));

  // The file name without its last four characters (the dot and a three-letter
  // extension). The separator is looked for from the fifth character from the end
  // leftwards; one in the first position does not count.
  const std::size_t n = documentPath.size();
  if (n >= 6) {
    const std::size_t limit = n - 4;
    for (std::size_t p = n - 5; p >= 1; --p) {  // p is a 1-based position
      if (documentPath[p - 1] != '/') continue;
      if (p >= 2) {
        m_length = 0;
        for (std::size_t q = p + 1; q <= limit; ++q)
          feedByte(static_cast<unsigned char>(documentPath[q - 1]));
        recordWord();
      }
      break;
    }
  }

  m_length = 0;
  m_scanStopped = false;
  if (skipHeader) skipWpdHeader(file);

  // A word split by a block boundary is one word: the assembler state carries over. A
  // full entry table ends the content after the block in which it was met.
  while (!m_scanStopped) {
    const std::string_view block = file.nextBlock();
    if (block.empty()) break;
    feedBlock(block);
  }
  recordWord();

  if (m_documentWordCount == 0) {
    setCurrentWord(kPlaceholderWord);
    recordWord();
  }
}

}  // namespace quillonet
