// BlockFile: a document read sequentially as logical blocks of READ_BLOCK_SIZE bytes,
// and the block-reading operations whose results depend on where blocks end
// (refillBuffer, skipFormatCode, skipSoftHyphen). The file is read from the system in
// large pieces; the logical blocks are exactly those of 1,024-byte reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "documents/read_watch.h"
#include "documents/text_decoding.h"
#include "platform/raw_file.h"

namespace quillonet {

inline constexpr std::int32_t READ_BLOCK_SIZE = 1024;
inline constexpr std::size_t kBlockPadding = 128;

class BlockFile {
 public:
  BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;
  ~BlockFile();

  // Opens a document as raw bytes for reading; 0 or the error code (see raw_file.h).
  std::int32_t open(std::string_view path);
  // Reads `bytes` as if they were a file's (the text a document reader gave); they must
  // stay in place until close() or the next open.
  void openBytes(std::string_view bytes);
  // Reads `head` and then the rest of `file`, open and standing just after those bytes:
  // a document whose first bytes were read to tell its kind. Both are taken over; when a
  // read of `file` failed already (its lastError()), the bytes end after `head`. With
  // an encoding the rest is converted into 1252 as it is read, `carry` (bytes of a
  // character cut at the end of the head) before it.
  // With the target kUtf8 the rest is converted into UTF-8, 8-bit bytes too.
  void openContinued(std::string head, platform::RawFile&& file,
                     documents::TextEncoding encoding = documents::TextEncoding::kBytes,
                     std::string carry = {},
                     documents::TextTarget target = documents::TextTarget::kCp1252);
  void close();
  // The open file's bytes end at byte `fileBytes` of it (its size when it was stamped), so
  // that a file that grows while it is read is read as far as it was. Bytes given in
  // memory are not counted; a file whose place cannot be told is read to its end.
  void endFileAt(std::uint64_t fileBytes);
  // Asked before each piece of the bytes is fetched (256 KiB): once it is true, the bytes
  // end there as at the end of the file, for a reader whose work was called off. Kept
  // across opens; empty: never.
  void endWhen(documents::StopRequest stop) { m_stop = std::move(stop); }
  bool isOpen() const { return m_file.isOpen() || m_inMemory; }
  // 0, or the code of the read that failed (see raw_file.h) once the reader has come to
  // where the bytes end because of it: nextBlock() gave nothing, or discard() came short.
  // A failed read ends the bytes; what came before it is read. Kept after close() until
  // the next open.
  std::int32_t readError() const { return m_endReached ? m_readError : 0; }

  // The next logical block, at most READ_BLOCK_SIZE bytes; empty at the end of the file
  // or when the read failed (a failed read counts as the end). The view stays valid
  // until the next call, and kBlockPadding bytes after its end may be read (their
  // values are of no use), so that a scan can read whole vectors past the block's end.
  std::string_view nextBlock();
  // Reads and discards `count` bytes (fewer at the end of the file).
  void discard(std::size_t count);

 private:
  bool fill();
  // Up to `size` bytes: those in memory first, then those of the file; fewer only at the
  // end of both.
  std::size_t readSource(char* into, std::size_t size);
  // Up to `size` bytes of the file; 0 at its end. A failed read closes it, its code kept.
  std::size_t readFile(char* into, std::size_t size);
  // Every open begins here: nothing read, no failure.
  void start();
  // Converts the next piece of the file into m_converted; false at its end.
  bool convertMore();

  platform::RawFile m_file;
  std::string m_head;
  // The conversion of the file's bytes, when it has one: the bytes read and not yet
  // converted, and the converted ones from m_convertedPosition on not yet taken.
  std::optional<documents::Cp1252Decoder> m_decoder;
  std::string m_unconverted;
  std::string m_converted;
  // The bytes of the last read of a file that is converted.
  std::unique_ptr<char[]> m_read;
  std::size_t m_convertedPosition = 0;
  std::string_view m_bytes;
  std::size_t m_bytesPosition = 0;
  bool m_inMemory = false;
  // What may still be read of the file, when endFileAt() bounds it.
  std::optional<std::uint64_t> m_fileLeft;
  std::unique_ptr<char[]> m_chunk;
  std::size_t m_chunkSize = 0;
  std::size_t m_chunkPosition = 0;
  bool m_ended = false;
  documents::StopRequest m_stop;
  // The reader has been given the end of the bytes.
  bool m_endReached = false;
  std::int32_t m_readError = 0;
};

// The first 4,242 bytes of a file found with "*.WPD" are its header, passed over by both
// word extraction and the quick view: 146 bytes, then four blocks.
void skipWpdHeader(BlockFile& file);
// The one pattern whose files have that header: "*.WPD" exactly, after folding. A file
// found with another pattern that matches it too ("*.WP?", "*.*") is read from its start.
inline constexpr std::string_view kWpdPattern = "*.WPD";
inline bool patternHasWpdHeader(std::string_view foldedPattern) {
  return foldedPattern == kWpdPattern;
}

// Bytes that stand for "no block yet": a cursor's view is never null, and a scan may read
// kBlockPadding bytes past its end as after any block.
inline constexpr char kNoBlock[kBlockPadding] = {};

// Block reading state of one reader: the current block, `filled` valid bytes at `buffer`
// (0 at the end of the file), and `position`, the index of the next byte to take (the
// byte taken last is at position - 1). The block is not copied: `buffer` points into the
// BlockFile's chunk and stays valid until the next block is read, which is when a
// buffer of READ_BLOCK_SIZE bytes would be overwritten; kBlockPadding bytes after the
// block may be read.
struct BlockCursor {
  const char* buffer = kNoBlock;
  std::int32_t filled = 0;
  std::int32_t position = 0;
};

// The next block of the file becomes the cursor's block, from its first byte.
void readNextBlock(BlockCursor& cursor, BlockFile& file);
// When position >= filled - 1, reads the next block into the buffer and sets position
// to 0; otherwise nothing happens.
void refillBuffer(BlockCursor& cursor, BlockFile& file);
// When the byte taken last is 212 and the next one, within the filled part, is '_':
// 13 steps of refillBuffer and one byte on; true. Otherwise nothing moves; false.
bool skipFormatCode(BlockCursor& cursor, BlockFile& file);
// The same with '\' taken last, '-' next, and 2 steps.
bool skipSoftHyphen(BlockCursor& cursor, BlockFile& file);

}  // namespace quillonet
