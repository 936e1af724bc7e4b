// The binary index file read in place. Nothing is read before the offset it is read at has
// been checked against the section it lies in, and every section against the file.
#include "persistence/mapped_index.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "persistence/binary_index_format.h"
#include "persistence/byte_checksum.h"
#include "platform/raw_file.h"
#include "support/decimal.h"

namespace quillonet {
namespace {

using namespace binary_index;

// Indexed by section kind minus one, so the names stand in the order of the kinds. A kind added to
// the format needs its name here too, since a missing entry would be a null pointer that
// sectionName() builds a string from.
constexpr const char* kSectionNames[kSectionCount] = {
    "meta", "documents", "paths", "dictionary index", "dictionary", "postings"};

// `kind` counts from 1 and is not checked here; callers pass 1..kSectionCount.
std::string sectionName(std::uint32_t kind) {
  return std::string("the ") + kSectionNames[kind - 1] + " section";
}

// Postings longer than this are asked for ahead of their decoding.
constexpr std::uint64_t kPageBytes = 4096;

std::string number(std::uint64_t value) { return decimal(static_cast<std::int64_t>(value)); }

// A word as a message names it.
std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// A text of the meta section at `used` (its u32 length and bytes); `used` moves past it.
bool readText(const unsigned char* data, std::uint64_t length, std::uint64_t& used,
              std::string_view& text) {
  // The test subtracts instead of adding to `used`, so it cannot overflow; it relies on `used`
  // being at most `length`, which the read helpers keep true. With length 10 and used 7, three
  // bytes are left and the read is refused.
  if (length - used < 4) return false;
  const std::uint32_t size = load32(data + used);
  used += 4;
  if (size > length - used) return false;
  // The view points into `data`; no characters are copied, so it lasts only as long as the
  // mapping.
  text = {reinterpret_cast<const char*>(data + used), size};
  used += size;
  return true;
}

bool readByte(const unsigned char* data, std::uint64_t length, std::uint64_t& used,
              std::uint8_t& byte) {
  if (length - used < 1) return false;
  byte = data[used++];
  return true;
}

bool readCount(const unsigned char* data, std::uint64_t length, std::uint64_t& used,
               std::uint32_t& count) {
  if (length - used < 4) return false;
  count = load32(data + used);
  used += 4;
  return true;
}

}  // namespace

// A file that cannot be opened and one of another kind both answer false. The length test comes
// first, so after a short read the unfilled part of `head` is not compared.
bool isBinaryIndexFile(std::string_view path) {
  platform::RawFile file;
  if (file.openForReading(path) != 0) return false;
  char head[kMagicSize];
  return file.read(head, sizeof head) == sizeof head && std::memcmp(head, kMagic, kMagicSize) == 0;
}

// Keeps the first problem only, because later ones are often its consequences, and returns false
// so that a check can report and fail in one statement. The problem stays until the next open(),
// so check() also returns one that an earlier search recorded.
bool MappedIndex::damaged(std::string problem) {
  if (m_problem.empty()) m_problem = std::move(problem);
  return false;
}

MappedIndex::Opened MappedIndex::open(std::string_view path) {
  m_problem.clear();
  m_ioError = m_file.open(path);
  if (m_ioError != 0) return Opened::OpenFailed;
  const unsigned char* data = m_file.data();
  // The size is tested first, so the comparison does not read past the end of a shorter file.
  if (m_file.size() < kMagicSize || std::memcmp(data, kMagic, kMagicSize) != 0)
    return Opened::WrongVersion;
  if (m_file.size() < kHeaderSize) {
    damaged("the file ends inside its header (" + number(m_file.size()) + " bytes)");
    return Opened::Damaged;
  }
  // The version is judged before any checksum, so a file of another version is reported as
  // WrongVersion and not as a damaged one.
  m_version = load32(data + kVersionAt);
  if (m_version != kVersion && m_version != kVersionUnstamped) return Opened::WrongVersion;
  // A search looks at a few pages here and there: the system reads those, not the
  // megabytes around each that it would read ahead.
  m_file.willReadScattered();
  // The order matters: readHeader() verifies the section table's checksum before readSections()
  // takes offsets from it, and readMeta() needs the ranges that readSections() has checked.
  if (!readHeader() || !readSections() || !readMeta()) return Opened::Damaged;
  return Opened::Done;
}

bool MappedIndex::readHeader() {
  const unsigned char* data = m_file.data();
  // The checksum covers the header's bytes up to the field that holds it; a field placed behind
  // that one would not be covered.
  if (checksumOf(data, kHeaderChecksumAt) != load64(data + kHeaderChecksumAt))
    return damaged("the header's checksum does not match");
  m_wordModel = data[kWordModelAt];
  if (m_wordModel != kCodePageWords)
    return damaged("its words are of a word model this version does not know (" +
                   number(m_wordModel) + ")");
  const std::uint64_t size = load64(data + kFileSizeAt);
  if (size != m_file.size())
    return damaged("the file is " + number(m_file.size()) + " bytes long, its header says " +
                   number(size) + " (it was cut or added to)");
  // The count must match exactly, because the table's size below and the m_sections array are
  // fixed by it.
  if (load32(data + kSectionCountAt) != kSectionCount)
    return damaged("the header announces " + number(load32(data + kSectionCountAt)) +
                   " sections, not " + number(kSectionCount));
  const std::uint64_t tableSize = kSectionCount * kSectionRowSize;
  if (checksumOf(data + kHeaderSize, tableSize) != load64(data + kTableChecksumAt))
    return damaged("the section table's checksum does not match");
  return true;
}

bool MappedIndex::readSections() {
  const unsigned char* row = m_file.data() + kHeaderSize;
  // `free` is the first byte not yet taken by the header, the table or an earlier section. A
  // section may begin there or later but not before, which keeps the sections in the order of
  // their kinds and without overlap.
  std::uint64_t free = kHeaderSize + kSectionCount * kSectionRowSize;
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind, row += kSectionRowSize) {
    Range& range = m_sections[kind - 1];
    // A row holds the kind at byte 0, then the offset, the length and the checksum at bytes 8, 16
    // and 24.
    range = {load64(row + 8), load64(row + 16), load64(row + 24)};
    if (load32(row) != kind)
      return damaged("row " + number(kind) + " of the section table is not " + sectionName(kind));
    if (range.offset < free || range.offset % kAlignment != 0)
      return damaged(sectionName(kind) + " begins inside another part of the file (byte " +
                     number(range.offset) + ")");
    // The offset is tested first so that the subtraction cannot wrap. Adding offset and length
    // instead could overflow and let a huge length pass.
    if (range.offset > m_file.size() || range.length > m_file.size() - range.offset)
      return damaged(sectionName(kind) + " reaches past the end of the file");
    free = range.offset + range.length;
  }
  // The last section, padded, ends the file: nothing follows that no section holds.
  if ((free + kAlignment - 1) / kAlignment * kAlignment != m_file.size())
    return damaged("the file holds more than its sections");
  return true;
}

bool MappedIndex::readMeta() {
  const Range& meta = m_sections[kMeta - 1];
  const unsigned char* data = at(meta);
  if (checksumOf(data, meta.length) != meta.checksum)
    return damaged(sectionName(kMeta) + "'s checksum does not match");
  if (meta.length < kMetaFixedSize) return damaged(sectionName(kMeta) + " is too short");
  // The fixed part is four 64-bit counts followed by the daily flag at byte 32; the two texts come
  // after it. The counts are stored before they are checked, so they may be relied on only once
  // this method has returned true.
  m_documents = load64(data);
  m_words = load64(data + 8);
  m_rows = load64(data + 16);
  m_blocks = load64(data + 24);
  m_rebuildDaily = data[32] != 0;
  std::uint64_t used = kMetaFixedSize;
  std::string_view* texts[] = {&m_directory, &m_rebuildTime};
  for (std::string_view* text : texts) {
    if (!readText(data, meta.length, used, *text))
      return damaged(sectionName(kMeta) + " is too short");
  }
  // readScope() appends to the scope, so without this reset a second open() on the same object
  // would keep the folders of the file before.
  m_scope = {};
  m_shapeChecksum = 0;
  if (m_version != kVersionUnstamped && !readScope(data, meta.length, used))
    return damaged(sectionName(kMeta) + " is too short");
  // Together with the version test above, this also refuses an unstamped file that carries
  // anything after its two texts.
  if (used != meta.length) return damaged(sectionName(kMeta) + " is longer than what it holds");
  // The counts against the sections that hold one record each.
  const std::size_t recordBytes = recordSize();
  // The division bounds the count first, so that the multiplication cannot overflow; the
  // multiplication then refuses a remainder. With records of 16 bytes and a section of 40, a count
  // of 2 passes the first test (40 / 16 = 2) and fails the second (32 is not 40).
  if (m_documents > m_sections[kDocuments - 1].length / recordBytes ||
      m_documents * recordBytes != m_sections[kDocuments - 1].length)
    return damaged(sectionName(kDocuments) + " does not hold " + number(m_documents) +
                   " documents");
  // postings() hands document numbers out as 32-bit values, so a greater count would be cut there.
  if (m_documents > 0xFFFF'FFFFu) return damaged("it announces too many documents");
  // A word takes at least 4 bytes of the dictionary, a row at least one of the postings.
  if (m_words > m_sections[kDictionaryBlocks - 1].length / 4)
    return damaged(sectionName(kDictionaryBlocks) + " cannot hold " + number(m_words) + " words");
  if (m_rows > m_sections[kPostings - 1].length)
    return damaged(sectionName(kPostings) + " cannot hold " + number(m_rows) + " rows");
  // The number of blocks is the number of words divided by kBlockWords, rounded up: at 16 words a
  // block, 33 words need (33 + 15) / 16 = 3. The test of m_words above keeps the addition from
  // wrapping, and blockWords() relies on this relation.
  if (m_blocks != (m_words + kBlockWords - 1) / kBlockWords ||
      m_blocks > m_sections[kDictionaryIndex - 1].length / kIndexRowSize ||
      m_blocks * kIndexRowSize != m_sections[kDictionaryIndex - 1].length)
    return damaged(sectionName(kDictionaryIndex) + " does not hold " + number(m_words) + " words");
  return true;
}

// The distance between document records depends on the version of the file, so code that serves
// both versions must step by this and not by kDocumentRecordSize.
std::size_t MappedIndex::recordSize() const { return documentRecordSize(m_version); }

// The scope of a file of version 12, after the meta's texts; false when the section ends
// inside it. Each count is bounded by what the rest of the section can hold.
bool MappedIndex::readScope(const unsigned char* data, std::uint64_t length, std::uint64_t& used) {
  if (length - used < 8) return false;
  m_shapeChecksum = load64(data + used);
  used += 8;
  std::uint32_t folders = 0;
  // A folder takes at least 5 bytes, its subfolder flag and the length of its path. With 21 bytes
  // left at most 4 folders are accepted, so a false count is refused before the loop begins.
  if (!readCount(data, length, used, folders) || folders > (length - used) / 5) return false;
  for (std::uint32_t i = 0; i < folders; ++i) {
    std::uint8_t subfolders = 0;
    std::string_view path;
    if (!readByte(data, length, used, subfolders) || !readText(data, length, used, path))
      return false;
    // The path is copied, unlike the two texts of the meta section, which stay views of the
    // mapping.
    m_scope.folders.push_back({std::string(path), subfolders != 0});
  }
  std::uint8_t everything = 0;
  std::uint32_t patterns = 0;
  if (!readByte(data, length, used, everything) || !readCount(data, length, used, patterns) ||
      patterns > (length - used) / 4)
    return false;
  m_scope.everything = everything != 0;
  for (std::uint32_t i = 0; i < patterns; ++i) {
    std::string_view pattern;
    if (!readText(data, length, used, pattern)) return false;
    m_scope.exclusions.emplace_back(pattern);
  }
  return true;
}

// This method records no problem: for a number out of range, as for an unstamped file, it returns
// the default stamp.
DocumentStamp MappedIndex::documentStamp(std::uint64_t d) const {
  DocumentStamp stamp;
  if (d == 0 || d > m_documents || m_version == kVersionUnstamped) return stamp;
  // The fixed record size is right here because unstamped files have already returned. The first
  // 12 bytes of the record, the end of the path and the row count, are read by document().
  const unsigned char* record = at(m_sections[kDocuments - 1]) + (d - 1) * kDocumentRecordSize;
  stamp.flags = load32(record + 12);
  stamp.size = load64(record + 16);
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(load64(record + 24));
  stamp.device = load64(record + 32);
  stamp.inode = load64(record + 40);
  stamp.changedNanoseconds = static_cast<std::int64_t>(load64(record + 48));
  return stamp;
}

// The first word of a block, for the binary search over the blocks.
bool MappedIndex::firstWordOf(std::uint64_t block, std::string_view& word) {
  // A cursor of its own lets enterBlock() check the block's bounds without moving the caller's
  // cursor.
  Cursor cursor;
  if (!enterBlock(block, cursor)) return false;
  const unsigned char* p = cursor.m_at;
  // A block's first word shares nothing with the word before it, so it can be read without
  // decoding the previous block; the binary search depends on that. The bytes 0, 5 and then INDEX
  // give the word INDEX.
  if (cursor.m_blockEnd - p < 2 || p[0] != 0)
    return damaged("block " + number(block) + " of the dictionary is damaged");
  const std::size_t length = p[1];
  if (static_cast<std::size_t>(cursor.m_blockEnd - p - 2) < length)
    return damaged("block " + number(block) + " of the dictionary is damaged");
  word = {reinterpret_cast<const char*>(p + 2), length};
  return true;
}

// The last block holds what is left: with 33 words at 16 a block, block 2 holds 33 - 32 = 1.
std::uint32_t MappedIndex::blockWords(std::uint64_t block) const {
  return block + 1 == m_blocks ? static_cast<std::uint32_t>(m_words - block * kBlockWords)
                               : kBlockWords;
}

// Puts the cursor before the first word of `block`, its bytes and postings bounded by
// the next block's (or the sections' ends).
bool MappedIndex::enterBlock(std::uint64_t block, Cursor& cursor) {
  const Range& index = m_sections[kDictionaryIndex - 1];
  const Range& blocks = m_sections[kDictionaryBlocks - 1];
  const Range& postings = m_sections[kPostings - 1];
  // An index row holds where the block begins in the dictionary section and where its postings
  // begin in the postings section. `block` must be below m_blocks, which the callers see to.
  const unsigned char* row = at(index) + block * kIndexRowSize;
  const std::uint64_t begin = load64(row);
  const std::uint64_t postingsBegin = load64(row + 8);
  const bool last = block + 1 == m_blocks;
  // A block's end is not stored; it is the beginning of the next row's block. Neighbouring blocks
  // therefore meet without a gap, and the test below that block 0 begins at 0 leaves no bytes
  // unclaimed in front.
  const std::uint64_t end = last ? blocks.length : load64(row + kIndexRowSize);
  const std::uint64_t postingsEnd = last ? postings.length : load64(row + kIndexRowSize + 8);
  if ((block == 0 && (begin != 0 || postingsBegin != 0)) || begin >= end || end > blocks.length ||
      postingsBegin > postingsEnd || postingsEnd > postings.length)
    return damaged("row " + number(block) + " of the dictionary index points outside its block");
  // The cursor is changed only after all the tests, so a refused block leaves it as it was.
  cursor.m_block = block;
  cursor.m_at = at(blocks) + begin;
  cursor.m_blockEnd = at(blocks) + end;
  cursor.m_left = blockWords(block);
  cursor.m_postingsAt = postingsBegin;
  cursor.m_postingsEnd = postingsEnd;
  // Only the view is emptied; the characters in m_text stay, and nextBlock() uses them.
  cursor.m_word.text = {};
  cursor.m_atEnd = false;
  return true;
}

bool MappedIndex::nextBlock(Cursor& cursor) {
  // The block must end with its last word, and its postings with the last word's.
  if (cursor.m_at != cursor.m_blockEnd || cursor.m_postingsAt != cursor.m_postingsEnd)
    return damaged("block " + number(cursor.m_block) + " of the dictionary holds more than " +
                   number(blockWords(cursor.m_block)) + " words");
  if (cursor.m_block + 1 >= m_blocks) {
    cursor.m_atEnd = true;
    return true;
  }
  // The word before stays in m_text for the order check across the blocks.
  const std::string_view before = cursor.m_word.text;
  if (!enterBlock(cursor.m_block + 1, cursor)) return false;
  // enterBlock() has emptied the view. Were it not restored, the first word of the new block would
  // be compared with an empty word, and a wrong order between the two blocks would go unnoticed.
  cursor.m_word.text = before;
  return true;
}

// Words are stored as the number of characters shared with the word before, the number of new
// ones, and the new ones themselves, followed by the document count and the size of the postings.
// After INDEX, the bytes 3, 4 and ICES give IND + ICES = INDICES.
bool MappedIndex::readWord(Cursor& cursor) {
  const unsigned char* p = cursor.m_at;
  const std::string_view before = cursor.m_word.text;
  // True only before the block's first word is taken, as m_left is lowered at the end of this
  // method.
  const bool opensBlock = cursor.m_left == blockWords(cursor.m_block);
  const auto where = [&cursor] { return "block " + number(cursor.m_block) + " of the dictionary"; };
  if (cursor.m_blockEnd - p < 2) return damaged(where() + " ends inside a word");
  const std::size_t shared = p[0];
  const std::size_t rest = p[1];
  p += 2;
  if ((opensBlock && shared != 0) || shared > before.size() || shared + rest > 255)
    return damaged(where() + " shares more of a word than the word before holds");
  if (static_cast<std::size_t>(cursor.m_blockEnd - p) < rest)
    return damaged(where() + " ends inside a word");
  // The word is put together aside because `before` still views m_text, and the order check needs
  // both. The limit of 255 characters above keeps it inside this buffer and m_text.
  char word[256];
  std::memcpy(word, cursor.m_text, shared);
  std::memcpy(word + shared, p, rest);
  p += rest;
  std::uint64_t documents = 0;
  std::uint64_t bytes = 0;
  if (!readVarint(p, cursor.m_blockEnd, documents) || !readVarint(p, cursor.m_blockEnd, bytes))
    return damaged(where() + " ends inside a word");
  const std::string_view text(word, shared + rest);
  // The first word of the dictionary has no word before it.
  const bool hasBefore = !(cursor.m_block == 0 && opensBlock);
  // The order is strict, so a repeated word is refused as well. When seek() has entered a block
  // other than the first, `before` is empty and this test refuses only an empty word.
  if (hasBefore && !(before < text))
    return damaged("the dictionary is out of order at the word " + quoted(text));
  // A posting takes at least one byte, so a word cannot have more documents than bytes; a word
  // without documents is refused too.
  if (bytes > cursor.m_postingsEnd - cursor.m_postingsAt || documents == 0 || documents > bytes)
    return damaged("the postings of the word " + quoted(text) + " lie outside their block");
  std::memcpy(cursor.m_text, word, text.size());
  cursor.m_word = {{cursor.m_text, text.size()}, documents, cursor.m_postingsAt, bytes};
  // The place of a word's postings is not stored but summed from the block's start: a word at 100
  // with 7 bytes puts the next one at 107. Words must therefore be read in turn from the beginning
  // of their block.
  cursor.m_postingsAt += bytes;
  cursor.m_at = p;
  --cursor.m_left;
  return true;
}

// A block number out of range returns false without recording a problem; only damage leaves one.
bool MappedIndex::blockFirstWord(std::uint64_t block, std::string& word) {
  std::string_view first;
  if (block >= m_blocks || !firstWordOf(block, first)) return false;
  word.assign(first);
  return true;
}

bool MappedIndex::next(Cursor& cursor) {
  // A cursor at its end stays there and the call succeeds, so callers must test atEnd() before
  // using the word.
  if (cursor.m_atEnd) return true;
  if (cursor.m_left == 0 && !nextBlock(cursor)) return false;
  // nextBlock() succeeds at the end of the dictionary too, where there is no word to read.
  if (cursor.m_atEnd) return true;
  return readWord(cursor);
}

bool MappedIndex::seek(std::string_view key, Cursor& cursor) {
  // An empty dictionary, or damage found during the binary search, leaves the cursor at its end.
  cursor.m_atEnd = true;
  if (m_blocks == 0) return true;
  // The blocks whose first word is below the key come first; the key's place is in the
  // last of them, or at the start of the next.
  std::uint64_t low = 0;
  std::uint64_t high = m_blocks;
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    std::string_view first;
    if (!firstWordOf(middle, first)) return false;
    // With first words A, F and M, the key H ends with low = 2 and block 1 is scanned. The key F
    // ends with low = 1, so block 0 is scanned through and next() crosses into block 1, where F is
    // found.
    if (first < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (!enterBlock(low == 0 ? 0 : low - 1, cursor)) return false;
  // enterBlock() stops before the first word, so one must be read before anything can be compared.
  do {
    if (!next(cursor)) return false;
  } while (!cursor.m_atEnd && cursor.m_word.text < key);
  return true;
}

bool MappedIndex::postings(const Word& word, const std::function<void(std::uint32_t)>& take) {
  const Range& range = m_sections[kPostings - 1];
  // The dictionary's block has kept the word's postings inside the section.
  const unsigned char* p = at(range) + word.postingsAt;
  const unsigned char* end = p + word.postingsBytes;
  // The postings of a common word fill many pages, read in one go.
  if (word.postingsBytes > kPageBytes)
    m_file.willRead(range.offset + word.postingsAt, word.postingsBytes);
  // Postings hold the steps between document numbers, starting from 0: steps 3, 1 and 4 mean
  // documents 3, 4 and 8.
  std::uint64_t document = 0;
  for (std::uint64_t i = 0; i < word.documents; ++i) {
    std::uint64_t step = 0;
    if (!readVarint(p, end, step))
      return damaged("the postings of the word " + quoted(word.text) + " end too early");
    // A step of 0 would repeat a document or name document 0. `document` does not pass
    // m_documents, so the subtraction cannot wrap.
    if (step == 0 || step > m_documents - document)
      return damaged("the postings of the word " + quoted(word.text) +
                     (step == 0 ? " are out of order" : " lie past the last document"));
    document += step;
    // Documents are handed over as they are decoded, so `take` may already have received some when
    // the method returns false.
    take(static_cast<std::uint32_t>(document));
  }
  if (p != end)
    return damaged("the postings of the word " + quoted(word.text) +
                   " do not end where the dictionary says");
  return true;
}

bool MappedIndex::document(std::uint64_t d, std::string_view& path, std::uint32_t& rows) {
  const Range& records = m_sections[kDocuments - 1];
  const Range& paths = m_sections[kPaths - 1];
  if (d == 0 || d > m_documents) return damaged("there is no document " + number(d));
  const std::size_t recordBytes = recordSize();
  const unsigned char* record = at(records) + (d - 1) * recordBytes;
  // A record stores only the end of its path; the beginning is the end stored in the record
  // before. If the first two records hold 12 and 30, the path of document 2 is the 18 bytes from
  // 12.
  const std::uint64_t begin = d == 1 ? 0 : load64(record - recordBytes);
  const std::uint64_t end = load64(record);
  if (begin > end || end > paths.length)
    return damaged("the path of document " + number(d) + " lies outside the paths section");
  path = {reinterpret_cast<const char*>(at(paths) + begin), end - begin};
  rows = load32(record + 8);
  return true;
}

// Every word in order and its postings; the rows counted by document against the records.
bool MappedIndex::checkWords() {
  // Indexed by document number, which starts at 1, so slot 0 stays unused. postings() checks a
  // number before handing it over, which keeps the counting below inside the vector.
  std::vector<std::uint32_t> rows(m_documents + 1, 0);
  Cursor cursor;
  std::uint64_t words = 0;
  std::uint64_t total = 0;
  if (m_blocks > 0) {
    if (!enterBlock(0, cursor)) return false;
    for (;;) {
      if (!next(cursor)) return false;
      if (cursor.atEnd()) break;
      ++words;
      if (!postings(cursor.word(), [&](std::uint32_t d) { ++rows[d]; })) return false;
      total += cursor.word().documents;
    }
  }
  if (words != m_words)
    return damaged("the dictionary does not hold " + number(m_words) + " words");
  if (total != m_rows) return damaged("the postings do not hold " + number(m_rows) + " rows");
  for (std::uint64_t d = 1; d <= m_documents; ++d) {
    std::string_view path;
    std::uint32_t count = 0;
    if (!document(d, path, count)) return false;
    if (count != rows[d])
      return damaged("document " + number(d) + " announces " + number(count) + " rows, its words " +
                     number(rows[d]));
  }
  // The end stored in the last record must be the end of the paths section, or bytes would follow
  // that belong to no document.
  const std::uint64_t pathsEnd =
      m_documents == 0 ? 0
                       : load64(at(m_sections[kDocuments - 1]) + (m_documents - 1) * recordSize());
  if (pathsEnd != m_sections[kPaths - 1].length)
    return damaged(sectionName(kPaths) + " holds more than the documents' paths");
  return true;
}

std::string MappedIndex::check() {
  m_file.willReadAll();
  // The checksums come before the words are decoded, so a changed byte is reported as damage to
  // its section and not as some later effect of it.
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) {
    const Range& range = m_sections[kind - 1];
    if (checksumOf(at(range), range.length) != range.checksum) {
      damaged(sectionName(kind) + "'s checksum does not match");
      return m_problem;
    }
  }
  // The result can be ignored because a failure has left its text in m_problem, which is empty
  // otherwise.
  checkWords();
  return m_problem;
}

}  // namespace quillonet
