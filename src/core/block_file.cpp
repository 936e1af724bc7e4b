#include "core/block_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillonet {
namespace {

// Large enough that a sequential read costs one system call per 256 KB.
constexpr std::size_t kChunkSize = 256 * 1024;
// A file that is converted is read this much at a time: its bytes and their conversion
// are held beside the chunk by every reader, and most documents are shorter.
constexpr std::size_t kConvertedReadSize = 64 * 1024;

bool skipPattern(BlockCursor& cursor, BlockFile& file, unsigned char taken, unsigned char next,
                 int steps) {
  // Both bytes must lie in the current block, so a pattern split between two blocks is not
  // recognized.
  if (cursor.position < 1 || cursor.position >= cursor.filled) return false;
  if (static_cast<unsigned char>(cursor.buffer[cursor.position - 1]) != taken) return false;
  if (static_cast<unsigned char>(cursor.buffer[cursor.position]) != next) return false;
  for (int i = 0; i < steps; ++i) {
    refillBuffer(cursor, file);
    // A step that refills also passes the new block's first byte. From position 1020 of 1024 with
    // 13 steps, three reach 1023, the fourth loads the next block and lands on 1, and the last
    // nine end at 10.
    ++cursor.position;
  }
  return true;
}

}  // namespace

// The padding lies behind the largest chunk, so reading past its last block stays inside the
// allocation.
BlockFile::BlockFile() : m_chunk(new char[kChunkSize + kBlockPadding]()) {}
BlockFile::~BlockFile() { close(); }

void BlockFile::start() {
  m_fileLeft.reset();
  m_chunkSize = m_chunkPosition = 0;
  m_ended = false;
  m_endReached = false;
  m_readError = 0;
}

std::int32_t BlockFile::open(std::string_view path) {
  close();
  start();
  return m_file.openForReading(path);
}

void BlockFile::openBytes(std::string_view bytes) {
  close();
  start();
  m_bytes = bytes;
  m_bytesPosition = 0;
  m_inMemory = true;
}

void BlockFile::openContinued(std::string head, platform::RawFile&& file,
                              documents::TextEncoding encoding, std::string carry,
                              documents::TextTarget target) {
  close();
  m_head = std::move(head);
  openBytes(m_head);
  m_file = std::move(file);
  // The look at the first bytes met a failed read: they are all there is.
  if (m_file.lastError() != 0) {
    m_readError = m_file.lastError();
    m_file.close();
  }
  if (encoding != documents::TextEncoding::kBytes || target == documents::TextTarget::kUtf8) {
    m_decoder.emplace(encoding, /*atStart=*/false, target);
    m_unconverted = std::move(carry);
  }
}

void BlockFile::close() {
  if (m_file.isOpen()) m_file.close();
  m_inMemory = false;
  m_bytes = {};
  m_decoder.reset();
  m_unconverted.clear();
  m_converted.clear();
  m_convertedPosition = 0;
}

bool BlockFile::convertMore() {
  m_converted.clear();
  m_convertedPosition = 0;
  // A piece may give nothing yet (a character cut at its end waits for the next one).
  while (m_converted.empty()) {
    if (!m_file.isOpen()) return false;
    // Read into a buffer of its own, not into the string of what waits: a string grown
    // for a read would first be filled with zeros, a chunk's worth for each file.
    if (!m_read) m_read = std::make_unique_for_overwrite<char[]>(kConvertedReadSize);
    const std::size_t got = readFile(m_read.get(), kConvertedReadSize);
    const std::string_view fresh(m_read.get(), got);
    // The end of the file, or of what could be read.
    const bool last = got == 0;
    if (m_unconverted.empty()) {
      m_unconverted.assign(fresh.substr(m_decoder->convert(fresh, last, m_converted)));
    } else {
      m_unconverted.append(fresh);
      m_unconverted.erase(0, m_decoder->convert(m_unconverted, last, m_converted));
    }
    if (last) m_file.close();
  }
  return true;
}

void BlockFile::endFileAt(std::uint64_t fileBytes) {
  std::uint64_t at = 0;
  if (!m_file.isOpen() || !m_file.position(at)) return;
  m_fileLeft = fileBytes > at ? fileBytes - at : 0;
}

std::size_t BlockFile::readFile(char* into, std::size_t size) {
  if (!m_file.isOpen()) return 0;
  if (m_fileLeft) size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *m_fileLeft));
  if (size == 0) return 0;
  const std::size_t got = m_file.read(into, size);
  if (m_fileLeft) *m_fileLeft -= got;
  if (m_file.lastError() != 0) {
    m_readError = m_file.lastError();
    m_file.close();
  }
  return got;
}

std::size_t BlockFile::readSource(char* into, std::size_t size) {
  if (!m_inMemory) return readFile(into, size);
  const std::size_t taken = std::min(size, m_bytes.size() - m_bytesPosition);
  std::memcpy(into, m_bytes.data() + m_bytesPosition, taken);
  m_bytesPosition += taken;
  std::size_t got = taken;
  // A file after the bytes: its reads may come short of what was asked before its end.
  while (got < size) {
    if (m_decoder) {
      if (m_convertedPosition == m_converted.size() && !convertMore()) break;
      const std::size_t more = std::min(size - got, m_converted.size() - m_convertedPosition);
      std::memcpy(into + got, m_converted.data() + m_convertedPosition, more);
      m_convertedPosition += more;
      got += more;
      continue;
    }
    const std::size_t more = readFile(into + got, size - got);
    if (more == 0) break;
    got += more;
  }
  return got;
}

bool BlockFile::fill() {
  if (!m_ended && isOpen() && !(m_stop && m_stop())) {
    m_chunkSize = readSource(m_chunk.get(), kChunkSize);
    m_chunkPosition = 0;
    if (m_chunkSize > 0) return true;
    m_ended = true;
  }
  m_endReached = true;
  return false;
}

std::string_view BlockFile::nextBlock() {
  if (m_chunkPosition == m_chunkSize && !fill()) return {};
  const std::size_t size = std::min<std::size_t>(READ_BLOCK_SIZE, m_chunkSize - m_chunkPosition);
  // After a 4,242-byte header, a full chunk leaves 257,902 bytes: 251 blocks and 878 bytes. Those
  // 878 move to the front and the first 146 bytes of the next read complete the block.
  if (size < static_cast<std::size_t>(READ_BLOCK_SIZE) && !m_ended) {
    // A short piece at the end of a chunk: complete the block from the next chunk, so
    // that blocks are those of 1,024-byte reads.
    char* block = m_chunk.get();
    // The two ranges can overlap when little of the chunk has been taken, hence memmove.
    std::memmove(block, block + m_chunkPosition, size);
    const std::size_t more = readSource(block + size, kChunkSize - size);
    if (more == 0) m_ended = true;
    m_chunkSize = size + more;
    m_chunkPosition = 0;
    const std::size_t whole = std::min<std::size_t>(READ_BLOCK_SIZE, m_chunkSize);
    m_chunkPosition = whole;
    return {block, whole};
  }
  const char* block = m_chunk.get() + m_chunkPosition;
  m_chunkPosition += size;
  return {block, size};
}

void BlockFile::discard(std::size_t count) {
  while (count > 0) {
    if (m_chunkPosition == m_chunkSize && !fill()) return;
    const std::size_t taken = std::min(count, m_chunkSize - m_chunkPosition);
    m_chunkPosition += taken;
    count -= taken;
  }
}

void skipWpdHeader(BlockFile& file) { file.discard(146 + 4 * READ_BLOCK_SIZE); }

void readNextBlock(BlockCursor& cursor, BlockFile& file) {
  const std::string_view block = file.nextBlock();
  cursor.buffer = block.empty() ? kNoBlock : block.data();
  cursor.filled = static_cast<std::int32_t>(block.size());
  cursor.position = 0;
}

void refillBuffer(BlockCursor& cursor, BlockFile& file) {
  // The test is already true on the block's last byte, so a caller that has not looked at that
  // byte loses it. With filled at 0 it is true at any position from 0 on, and the end of the file
  // is simply met again.
  if (cursor.position >= cursor.filled - 1) readNextBlock(cursor, file);
}

bool skipFormatCode(BlockCursor& cursor, BlockFile& file) {
  return skipPattern(cursor, file, 212, '_', 13);
}

bool skipSoftHyphen(BlockCursor& cursor, BlockFile& file) {
  return skipPattern(cursor, file, '\\', '-', 2);
}

}  // namespace quillonet
