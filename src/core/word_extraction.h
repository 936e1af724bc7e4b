// WordAssembler: splits the name and the bytes of one document into words and records
// each accepted word once per document in the IndexStore (or another WordSink). One
// assembler serves a whole build; its state (currentWord, documentWords, scanStopped) is
// reset per scan and per document as the build asks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/block_file.h"
#include "core/word_hash_set.h"
#include "core/word_sink.h"
#include "core/word_splitter.h"
#include "state/program.h"

namespace quillonet {

struct UnicodeWord;

// Distinct words of one document that are kept to suppress repeats; a document with
// more distinct words has its later repeats recorded again.
inline constexpr std::int32_t DOCUMENT_WORD_CAPACITY = 20'000;

struct UnicodeDocumentWords;

class WordAssembler {
 public:
  // Takes the stop words 1..stopWordCount of the program's store as they are now; the
  // words go to the store, the notice of a full table to `progress`.
  WordAssembler(Program& program, BuildProgress& progress);
  // The same with the stop words of `store`, the words going to `sink`, file names taken
  // byte for byte when `rawDocuments`, and the words of `model` (the code page words of
  // `splitter`, or Unicode's words of UTF-8 text).
  WordAssembler(const IndexStore& store, WordSink& sink, bool rawDocuments,
                const WordSplitter& splitter = wordSplitter(),
                WordModel model = WordModel::kCodePage);
  ~WordAssembler();
  WordAssembler(const WordAssembler&) = delete;
  WordAssembler& operator=(const WordAssembler&) = delete;

  // Takes the store's stop words again (after the StopWordList changed); documentWords
  // becomes empty.
  void reloadStopWords();
  // The start of a scan: scanStopped becomes false and documentWords empty.
  void beginScan();
  // documentWords becomes empty; call right after the store registered a document.
  void beginDocument();

  // One byte of a name or of a document, by its role in the splitter's words: a byte
  // passed over changes nothing, a word byte is appended while the word holds fewer than
  // 30 bytes, a byte that ends the word records it (recordWord) and empties it.
  void feedByte(unsigned char b) {
    const WordByte role = m_roles[b];
    if (role == WordByte::kPart) {
      if (m_length < WORD_LENGTH_MAX) m_word[m_length++] = static_cast<char>(b);
    } else if (role == WordByte::kEnds) {
      recordWord();
      m_length = 0;
    }
  }

  // Records currentWord, folded, unless it is shorter than 3 bytes, a stop word or
  // already recorded for this document (while documentWords holds fewer than 20,000
  // words), through the sink. When the sink has no room (the store's shows the notice
  // of a full table, the first time in the build), sets scanStopped; when the memory
  // for the word is not there, sets scanStopped and outOfMemory. currentWord is left
  // as it is.
  void recordWord();

  // The words of one document: first those of its file name (the name after the last
  // '/', without its last four characters; in Unicode's words without the extension
  // after its last dot), then those of its content, read block by block from `file`
  // (open, at its start; left open). With skipHeader the first 4,242 bytes are passed
  // over. A document none of whose words was kept gets "FAKE". Requires documentWords
  // to be empty (beginDocument).
  void extractDocumentWords(std::string_view documentPath, BlockFile& file, bool skipHeader);

  // currentWord becomes `word` (its first 30 bytes).
  void setCurrentWord(std::string_view word);
  std::string_view currentWord() const { return {m_word, m_length}; }
  // The number of words in documentWords.
  std::int32_t documentWordCount() const { return m_documentWordCount; }
  bool scanStopped() const { return m_scanStopped; }
  // The memory for a row was not there: no word is recorded any more.
  bool outOfMemory() const { return m_outOfMemory; }

 private:
  // The same in Unicode's words (word_extraction_unicode.cpp).
  void extractUnicodeWords(std::string_view documentPath, BlockFile& file, bool skipHeader);
  // The words of a piece of UTF-8 text, recorded in order.
  void recordUnicodeWords(std::string_view text);
  // Records one folded word of Unicode's words, and its form without marks when that
  // differs, unless a stop word or already recorded for this document.
  void recordUnicodeWord(const UnicodeWord& word);
  void keepUnicodeWord(std::string_view word);
  // Whether the word of `key` (at most 30 bytes) goes on to the sink, noted in the
  // document's set of short words.
  bool admitsShortUnicodeWord(const WordKey& key);
  void giveUnicodeWord(std::string_view word);

  // Requires BlockFile's padding: reads of up to 96 bytes beyond the end of the block.
  void feedBlock(std::string_view block);
  void appendBytes(const unsigned char* bytes, std::size_t a, std::size_t b);
  // The run start..end-1 of the block ends: recorded straight from the block, or through
  // the word buffer when it holds a dropped byte or began in the block before (carried).
  void finishRun(const unsigned char* bytes, bool carried, std::size_t start, std::size_t end,
                 bool withDropped);
  // recordWord for the `length` (3..30) bytes at `raw`, not yet folded. A word already
  // met in the document, the most common case by far, costs one look-up and no call.
  [[gnu::always_inline]] void recordFolded(const char* raw, std::size_t length) {
    if (length <= kShortWordMax) [[likely]] {
      std::uint64_t lo;
      std::uint64_t hi;
      foldedShortLanes(raw, length, lo, hi);
      const std::uint64_t hash = shortHash(lo, hi);
      const WordHashSet::Probe probe = m_documentWords.findShort(lo, hi, hash);
      if (probe.found && (probe.marked || m_documentWordCount < DOCUMENT_WORD_CAPACITY)) [[likely]]
        return;
      recordNew(WordKey::folded(raw, length), hash, probe);
      return;
    }
    const WordKey key = WordKey::folded(raw, length);
    const std::uint64_t hash = key.hash();
    const WordHashSet::Probe probe = m_documentWords.find(key, hash);
    if (probe.found && (probe.marked || m_documentWordCount < DOCUMENT_WORD_CAPACITY)) [[likely]]
      return;
    recordNew(key, hash, probe);
  }
  // recordWord from the stop-word test on, for the folded key of the word.
  void recordKey(const WordKey& key);
  void recordNew(const WordKey& key, std::uint64_t hash, const WordHashSet::Probe& probe);

  const WordSplitter& m_splitter;
  // m_splitter's roles, for the bytes taken one by one.
  std::array<WordByte, 256> m_roles;
  const IndexStore& m_store;
  // The store's own sink, when the words go to the store.
  std::optional<StoreWordSink> m_storeSink;
  WordSink& m_sink;
  bool m_rawDocuments;
  WordHashSet m_stopWords;
  // The words of the current document that were tested: documentWords, and marked, the
  // stop words met in it, so that a repeated word costs one look-up whatever it is.
  WordHashSet m_documentWords;
  std::int32_t m_documentWordCount = 0;
  // The word in progress; the block loop and the key building may touch 32 bytes
  // beyond its end.
  char m_word[WORD_LENGTH_MAX + 34] = {};
  std::size_t m_length = 0;
  bool m_scanStopped = false;
  bool m_outOfMemory = false;
  // The state of Unicode's words, when they are the model.
  std::unique_ptr<UnicodeDocumentWords> m_unicode;
};

}  // namespace quillonet
