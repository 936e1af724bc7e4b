// PdfFileStream: the bytes of an open PDF file as poppler's core library takes them, a
// stream under every object, decoder and lexer of the document. It reads the file by
// its descriptor (never by its name again) and ends, as a truncated file would, once its
// ReadWatch has ended: poppler then finishes quickly, whatever it was doing.
#pragma once

#include <Object.h>
#include <Stream.h>

#include <cstdint>

#include "documents/read_watch.h"
#include "platform/raw_file.h"

namespace quillonet::documents {

class PdfFileStream final : public BaseStream {
 public:
  // The whole of `file`, `fileSize` bytes; `file` and `watch` outlive every stream made
  // of this one.
  PdfFileStream(platform::RawFile& file, std::uint64_t fileSize, ReadWatch& watch);

  BaseStream* copy() override;
  Stream* makeSubStream(Goffset start, bool limited, Goffset streamLength,
                        Object&& streamDict) override;
  StreamKind getKind() const override { return strWeird; }
  void reset() override;
  void close() override;
  int getChar() override {
    if (m_watch.ended() || (m_next >= m_end && !fill())) return EOF;
    return static_cast<unsigned char>(*m_next++);
  }
  int lookChar() override {
    if (m_watch.ended() || (m_next >= m_end && !fill())) return EOF;
    return static_cast<unsigned char>(*m_next);
  }
  Goffset getPos() override { return m_bufferPos + (m_next - m_buffer); }
  void setPos(Goffset pos, int dir = 0) override;
  Goffset getStart() override { return m_start; }
  void moveStart(Goffset delta) override;
  int getUnfilteredChar() override { return getChar(); }
  void unfilteredReset() override { reset(); }

 private:
  // Part of the file from `start`, `length` bytes long when `limited`.
  PdfFileStream(platform::RawFile& file, std::uint64_t fileSize, ReadWatch& watch, Goffset start,
                bool limited, Goffset streamLength, Object&& streamDict);

  bool hasGetChars() override { return true; }
  int getChars(int count, unsigned char* buffer) override;
  // The next bytes into the buffer; false at the end of the stream, after a failed read
  // and once the watch has ended.
  bool fill();
  void moveTo(Goffset pos);

  // As much as one read takes: a look-up that jumps elsewhere reads no more than this.
  static constexpr int kBufferSize = 4096;

  platform::RawFile& m_file;
  const std::uint64_t m_fileSize;
  ReadWatch& m_watch;
  Goffset m_start;
  const bool m_limited;
  // The position of m_buffer[0] in the file.
  Goffset m_bufferPos;
  char* m_next;
  char* m_end;
  // Where reset() found the stream, for close() to go back to.
  Goffset m_savedPos = 0;
  bool m_saved = false;
  char m_buffer[kBufferSize];
};

}  // namespace quillonet::documents
