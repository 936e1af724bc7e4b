#include "core/word_extraction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "core/unicode_document_words.h"
#include "documents/text_decoding.h"
#include "support/fold_upper.h"

namespace quillonet {
namespace {

// A document of which no word was kept still gets one row, so that the query's walk
// over the runs of documents meets every document.
constexpr std::string_view kPlaceholderWord = "FAKE";

// The most characters of a path that name a document.
constexpr std::size_t kDocumentPathMax = 250;

constexpr std::size_t kChunk = 64;
// The runs of 64 bytes the splitter classifies at a time: a block of 1,024 bytes.
constexpr std::size_t kClassifiedChunks = 16;

// Bits of positions a..b-1 (a <= b <= 64).
inline std::uint64_t positions(std::size_t a, std::size_t b) {
  const std::uint64_t upToB = b >= 64 ? ~0ull : (1ull << b) - 1;
  const std::uint64_t upToA = a >= 64 ? ~0ull : (1ull << a) - 1;
  return upToB & ~upToA;
}

}  // namespace

WordAssembler::WordAssembler(Program& program, BuildProgress& progress)
    : m_splitter(wordSplitter()),
      m_roles(m_splitter.roles()),
      m_store(program.store),
      m_storeSink(std::in_place, program, progress),
      m_sink(*m_storeSink),
      m_rawDocuments(program.compatibility.rawDocuments),
      m_stopWords(static_cast<std::size_t>(std::max(program.store.capacities().stopWords, 0))),
      m_documentWords(DOCUMENT_WORD_CAPACITY +
                      static_cast<std::size_t>(std::max(program.store.capacities().stopWords, 0))) {
  if (wordModelOf(program.compatibility) == WordModel::kUnicode)
    m_unicode = makeUnicodeDocumentWords(m_stopWords.maxWords());
  reloadStopWords();
}

WordAssembler::WordAssembler(const IndexStore& store, WordSink& sink, bool rawDocuments,
                             const WordSplitter& splitter, WordModel model)
    : m_splitter(splitter),
      m_roles(m_splitter.roles()),
      m_store(store),
      m_sink(sink),
      m_rawDocuments(rawDocuments),
      m_stopWords(static_cast<std::size_t>(std::max(store.capacities().stopWords, 0))),
      m_documentWords(DOCUMENT_WORD_CAPACITY +
                      static_cast<std::size_t>(std::max(store.capacities().stopWords, 0))) {
  if (model == WordModel::kUnicode) m_unicode = makeUnicodeDocumentWords(m_stopWords.maxWords());
  reloadStopWords();
}

WordAssembler::~WordAssembler() = default;

void WordAssembler::reloadStopWords() {
  beginDocument();
  m_stopWords.clear();
  const std::int32_t count = std::min(m_store.stopWordCount, m_store.capacities().stopWords);
  for (std::int32_t i = 1; i <= count; ++i) {
    const WordKey key = WordKey::of(m_store.stopWord(i).view());
    m_stopWords.insert(key, key.hash());
  }
  if (m_unicode) reloadUnicodeStopWords(*m_unicode, m_store);
}

void WordAssembler::beginScan() {
  m_scanStopped = false;
  beginDocument();
}

void WordAssembler::beginDocument() {
  m_documentWords.clear();
  m_documentWordCount = 0;
  if (m_unicode) beginUnicodeDocument(*m_unicode);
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
  recordNew(key, hash, m_documentWords.find(key, hash));
}

void WordAssembler::recordNew(const WordKey& key, std::uint64_t hash,
                              const WordHashSet::Probe& probe) {
  // The stop words met in this document are kept among its words, marked, so that one
  // look-up answers both tests for a word met before, with the answers of testing the
  // stop words first: a stop word is never recorded and never counts as a word of the
  // document. Beyond DOCUMENT_WORD_CAPACITY words repeats are no longer suppressed.
  if (probe.found) {
    if (probe.marked || m_documentWordCount < DOCUMENT_WORD_CAPACITY) return;
  } else if (m_stopWords.size() != 0 && m_stopWords.contains(key, hash)) {
    m_documentWords.insertAt(probe, key, hash, /*marked=*/true);
    return;
  } else if (m_documentWordCount < DOCUMENT_WORD_CAPACITY) {
    m_documentWords.insertAt(probe, key, hash, /*marked=*/false);
    ++m_documentWordCount;
  }
  if (m_outOfMemory) [[unlikely]]
    return;
  const Kept kept = m_sink.keep(key.view());
  if (kept == Kept::Yes) [[likely]]
    return;
  m_scanStopped = true;
  // The build ends here; it reports the lack of memory once.
  if (kept == Kept::NoMemory) m_outOfMemory = true;
}

// Appends the word bytes of block positions a..b-1 to the word in progress, keeping at
// most its first 30 bytes.
void WordAssembler::appendBytes(const unsigned char* bytes, std::size_t a, std::size_t b) {
  for (std::size_t i = a; i < b && m_length < WORD_LENGTH_MAX; ++i)
    if (m_roles[bytes[i]] == WordByte::kPart) m_word[m_length++] = static_cast<char>(bytes[i]);
}

// feedByte over a whole block, 64 bytes at a time: the bytes are classified into bit
// masks, and the runs of word and dropped bytes between separators are found from where
// they start and end. A run that holds no dropped byte is recorded straight from the
// block; only a run with a dropped byte, or one that goes on into the next block, goes
// through the word buffer.
void WordAssembler::feedBlock(std::string_view block) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  // The run not yet ended: where it starts, and whether it holds a dropped byte so far.
  // A word in progress from the block before is in the word buffer and goes on here
  // from position 0 (a run of dropped bytes alone, with no word byte yet, ends nothing
  // and may be taken as no run at all).
  bool pending = m_length > 0;
  bool carried = pending;
  std::size_t pendingStart = 0;
  bool pendingDropped = false;

  std::uint64_t classifiedWords[kClassifiedChunks];
  std::uint64_t classifiedDropped[kClassifiedChunks];
  for (std::size_t base = 0; base < size; base += kChunk) {
    const unsigned char* chunk = bytes + base;
    const std::size_t count = std::min(kChunk, size - base);
    const std::size_t classified = (base / kChunk) % kClassifiedChunks;
    if (classified == 0)
      m_splitter.classify(chunk, std::min(kClassifiedChunks, (size - base + kChunk - 1) / kChunk),
                          classifiedWords, classifiedDropped);
    std::uint64_t words = classifiedWords[classified];
    std::uint64_t dropped = classifiedDropped[classified];
    const std::uint64_t valid = count == kChunk ? ~0ull : (1ull << count) - 1;
    words &= valid;
    dropped &= valid;
    const std::uint64_t run = words | dropped;
    const std::uint64_t separators = ~run & valid;
    const std::uint64_t before = (run << 1) | (pending ? 1 : 0);
    std::uint64_t starts = run & ~before;
    std::uint64_t ends = separators & before;

    if (pending) {
      if (ends == 0) {
        pendingDropped |= dropped != 0;
        continue;
      }
      const std::size_t end = static_cast<std::size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      pendingDropped |= (dropped & positions(0, end)) != 0;
      finishRun(bytes, carried, pendingStart, base + end, pendingDropped);
      pending = carried = false;
    }
    while (starts != 0) {
      const std::size_t start = static_cast<std::size_t>(std::countr_zero(starts));
      starts &= starts - 1;
      if (ends == 0) {
        // The run goes on into the next chunk.
        pending = true;
        pendingStart = base + start;
        pendingDropped = (dropped & positions(start, kChunk)) != 0;
        break;
      }
      const std::size_t end = static_cast<std::size_t>(std::countr_zero(ends));
      ends &= ends - 1;
      const std::uint64_t runBits = positions(start, end);
      const std::uint64_t runDropped = dropped & runBits;
      // Dropped bytes only after the last word byte (a word before a full stop) leave the
      // word whole in the block as well.
      const std::size_t wordEnd =
          runDropped == 0 ? end : static_cast<std::size_t>(std::countr_zero(runDropped));
      if ((words & runBits & ~positions(0, wordEnd)) == 0) [[likely]] {
        const std::size_t length = wordEnd - start;
        if (length >= WORD_LENGTH_MIN)
          recordFolded(reinterpret_cast<const char*>(chunk) + start,
                       std::min(length, WORD_LENGTH_MAX));
      } else {
        finishRun(bytes, false, base + start, base + end, true);
      }
    }
  }
  // A run that reaches the end of the block goes on in the next one, from the word buffer.
  if (pending) {
    if (!carried) {
      m_length = 0;
      appendBytes(bytes, pendingStart, size);
    } else {
      appendBytes(bytes, 0, size);
    }
  }
}

void WordAssembler::finishRun(const unsigned char* bytes, bool carried, std::size_t start,
                              std::size_t end, bool withDropped) {
  if (!carried && !withDropped) {
    const std::size_t length = end - start;
    if (length >= WORD_LENGTH_MIN)
      recordFolded(reinterpret_cast<const char*>(bytes) + start, std::min(length, WORD_LENGTH_MAX));
    return;
  }
  if (!carried) m_length = 0;
  appendBytes(bytes, carried ? 0 : start, end);
  recordWord();
  m_length = 0;
}

void WordAssembler::extractDocumentWords(std::string_view documentPath, BlockFile& file,
                                         bool skipHeader) {
  if (m_unicode) {
    extractUnicodeWords(documentPath, file, skipHeader);
    return;
  }
  documentPath = documentPath.substr(0, std::min(documentPath.size(), kDocumentPathMax));
  // A name in UTF-8 gives its words in 1252, as the documents' text does; the stored
  // path stays the bytes the file system gave.
  std::string convertedPath;
  if (!m_rawDocuments) {
    const std::size_t slash = documentPath.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? documentPath : documentPath.substr(slash + 1);
    if (documents::isMultiByteUtf8(name)) {
      convertedPath.assign(documentPath.substr(0, documentPath.size() - name.size()));
      documents::appendAsCp1252(name, documents::TextEncoding::kUtf8, convertedPath);
      documentPath = convertedPath;
    }
  }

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
  while (!m_scanStopped && !m_outOfMemory) {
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
