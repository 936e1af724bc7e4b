// MappedIndex: a binary index file mapped read-only and read in place. Every offset and
// length is checked where it is used: the header, the section table and the small meta
// section (with their checksums) when the file is opened, a dictionary block and a word's
// postings as they are decoded. The whole-file check (every checksum, every word, every
// posting) is check(). The format is written down in docs/index-file-format.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/mapped_file.h"
#include "state/document_stamp.h"
#include "state/index_scope.h"

namespace quillonet {

// Whether the file `path` begins as a binary index file does (its first 8 bytes); false
// for a file that cannot be read or is shorter.
bool isBinaryIndexFile(std::string_view path);

class MappedIndex {
 public:
  // How an open went.
  enum class Opened {
    Done,
    // The file could not be opened or mapped (ioError()).
    OpenFailed,
    // Not a binary index file of this version (a text file, another version).
    WrongVersion,
    // The header, the section table or the meta section is damaged (problem()).
    Damaged,
  };

  // One word of the dictionary as a cursor stands on it.
  struct Word {
    std::string_view text;
    std::uint64_t documents = 0;
    std::uint64_t postingsAt = 0;
    std::uint64_t postingsBytes = 0;
  };

  // Goes over the dictionary in order, from where seek() put it. `text` of its word stays
  // valid until it moves.
  class Cursor {
   public:
    const Word& word() const { return m_word; }
    bool atEnd() const { return m_atEnd; }

   private:
    friend class MappedIndex;
    std::uint64_t m_block = 0;
    const unsigned char* m_at = nullptr;
    const unsigned char* m_blockEnd = nullptr;
    std::uint32_t m_left = 0;
    std::uint64_t m_postingsAt = 0;
    std::uint64_t m_postingsEnd = 0;
    char m_text[256] = {};
    Word m_word;
    bool m_atEnd = true;
  };

  MappedIndex() = default;

  Opened open(std::string_view path);
  std::int32_t ioError() const { return m_ioError; }
  // What is wrong, once anything returned false or Damaged ("the postings of the word
  // 'INDEX' are out of order").
  const std::string& problem() const { return m_problem; }

  std::uint8_t wordModel() const { return m_wordModel; }
  std::uint64_t documentCount() const { return m_documents; }
  std::uint64_t wordCount() const { return m_words; }
  std::uint64_t rowCount() const { return m_rows; }
  std::string_view indexedDirectory() const { return m_directory; }
  std::string_view rebuildTime() const { return m_rebuildTime; }
  bool rebuildDaily() const { return m_rebuildDaily; }
  // The format version (11 or 12); a file of version 11 has no stamps and no scope.
  std::uint32_t version() const { return m_version; }
  // What the file says its build walked, and the checksum of what shaped its rows (0 and
  // no folders in a file of version 11).
  const IndexScope& scope() const { return m_scope; }
  std::uint64_t shapeChecksum() const { return m_shapeChecksum; }

  // The cursor on the first word not below `key` (at its end when there is none); false
  // when the dictionary is found damaged on the way.
  bool seek(std::string_view key, Cursor& cursor);
  // The cursor on the next word; false when damaged.
  bool next(Cursor& cursor);
  // The dictionary's blocks, and the first word of block b (0..blockCount()-1); false
  // when damaged.
  std::uint64_t blockCount() const { return m_blocks; }
  bool blockFirstWord(std::uint64_t block, std::string& word);
  // Hands each document of `word` to `take`, in increasing number; false when its
  // postings are damaged (out of order, past the last document, not ending where the
  // dictionary says).
  bool postings(const Word& word, const std::function<void(std::uint32_t)>& take);
  // The path of document d (1..documentCount()) and its rows; false when damaged.
  bool document(std::uint64_t d, std::string_view& path, std::uint32_t& rows);
  // The stamp of document d (1..documentCount()): all zero in a file of version 11.
  DocumentStamp documentStamp(std::uint64_t d) const;
  // The whole file checked: every checksum, the dictionary's order, every posting, the
  // rows of each document. Empty when sound, else what is wrong.
  std::string check();

 private:
  struct Range {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t checksum = 0;
  };
  bool damaged(std::string problem);
  bool readHeader();
  bool readSections();
  bool readMeta();
  bool readScope(const unsigned char* data, std::uint64_t length, std::uint64_t& used);
  std::size_t recordSize() const;
  const unsigned char* at(const Range& range) const { return m_file.data() + range.offset; }
  std::uint32_t blockWords(std::uint64_t block) const;
  bool enterBlock(std::uint64_t block, Cursor& cursor);
  bool nextBlock(Cursor& cursor);
  bool readWord(Cursor& cursor);
  bool firstWordOf(std::uint64_t block, std::string_view& word);
  bool checkWords();

  platform::MappedFile m_file;
  std::int32_t m_ioError = 0;
  std::string m_problem;
  Range m_sections[6];
  std::uint8_t m_wordModel = 0;
  std::uint64_t m_documents = 0;
  std::uint64_t m_words = 0;
  std::uint64_t m_rows = 0;
  std::uint64_t m_blocks = 0;
  std::string_view m_directory;
  std::string_view m_rebuildTime;
  bool m_rebuildDaily = false;
  std::uint32_t m_version = 0;
  IndexScope m_scope;
  std::uint64_t m_shapeChecksum = 0;
};

}  // namespace quillonet
