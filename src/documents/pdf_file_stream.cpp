/*
 * Feeds poppler the open file's bytes through a 4096-byte buffer filled by positional reads. The
 * buffer stands at m_bufferPos in the file, and m_next to m_end are the bytes not yet taken;
 * moving only empties it and leaves the reading to the next fill(). Copies and sub-streams share
 * the file and the watch but keep a buffer and position of their own.
 */
#include "documents/pdf_file_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillonet::documents {

PdfFileStream::PdfFileStream(platform::RawFile& file, std::uint64_t fileSize, ReadWatch& watch)
    : PdfFileStream(file, fileSize, watch, 0, false, static_cast<Goffset>(fileSize),
                    Object(objNull)) {}

PdfFileStream::PdfFileStream(platform::RawFile& file, std::uint64_t fileSize, ReadWatch& watch,
                             Goffset start, bool limited, Goffset streamLength, Object&& streamDict)
    : BaseStream(std::move(streamDict), streamLength),
      m_file(file),
      m_fileSize(fileSize),
      m_watch(watch),
      m_start(start),
      m_limited(limited),
      m_bufferPos(start),
      m_next(m_buffer),
      m_end(m_buffer) {}

BaseStream* PdfFileStream::copy() {
  return new PdfFileStream(m_file, m_fileSize, m_watch, m_start, m_limited, length, dict.copy());
}

Stream* PdfFileStream::makeSubStream(Goffset start, bool limited, Goffset streamLength,
                                     Object&& streamDict) {
  return new PdfFileStream(m_file, m_fileSize, m_watch, start, limited, streamLength,
                           std::move(streamDict));
}

void PdfFileStream::moveTo(Goffset pos) {
  m_bufferPos = pos;
  m_next = m_end = m_buffer;
}

void PdfFileStream::reset() {
  // Taken before moveTo() loses it; a second reset() without a close() replaces the saved
  // position.
  m_savedPos = getPos();
  m_saved = true;
  moveTo(m_start);
}

void PdfFileStream::close() {
  if (!m_saved) return;
  moveTo(m_savedPos);
  m_saved = false;
}

void PdfFileStream::setPos(Goffset pos, int dir) {
  if (dir >= 0) {
    moveTo(pos);
    return;
  }
  // From the end of the file.
  const Goffset size = static_cast<Goffset>(m_fileSize);
  // `pos` counts back from the end here: in a file of 1000 bytes, 24 gives 976, and 1024 is
  // clamped to give 0.
  moveTo(size - std::clamp<Goffset>(pos, 0, size));
}

void PdfFileStream::moveStart(Goffset delta) {
  m_start += delta;
  moveTo(m_start);
}

bool PdfFileStream::fill() {
  // Steps past the whole buffer, so m_next must have reached m_end; after moveTo() or a failed
  // read this adds 0.
  m_bufferPos += m_end - m_buffer;
  m_next = m_end = m_buffer;
  if (m_watch.check() || m_bufferPos < 0) return false;
  Goffset wanted = kBufferSize;
  // With m_start 1000 and length 5000, full reads take 4096 and then 904 bytes; at 6000 nothing is
  // left.
  if (m_limited) wanted = std::min(wanted, m_start + length - m_bufferPos);
  if (wanted <= 0) return false;
  const std::size_t got = m_file.readAt(m_buffer, static_cast<std::size_t>(wanted),
                                        static_cast<std::uint64_t>(m_bufferPos));
  m_end = m_buffer + got;
  return got > 0;
}

int PdfFileStream::getChars(int count, unsigned char* buffer) {
  int done = 0;
  while (done < count) {
    if (m_watch.ended() || (m_next >= m_end && !fill())) break;
    const int piece = std::min(count - done, static_cast<int>(m_end - m_next));
    std::memcpy(buffer + done, m_next, static_cast<std::size_t>(piece));
    m_next += piece;
    done += piece;
  }
  return done;
}

}  // namespace quillonet::documents
