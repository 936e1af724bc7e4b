#include "persistence/line_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "persistence/number_text.h"

namespace quillonet {
namespace {

// The text-file layer's own error codes.
constexpr std::int32_t kDiskWriteError = 101;
constexpr std::int32_t kFileNotAssigned = 102;
constexpr std::int32_t kFileNotOpen = 103;
constexpr std::int32_t kNotOpenForInput = 104;
constexpr std::int32_t kNotOpenForOutput = 105;
// The run-time error of a failed allocation: no memory for the buffer.
constexpr std::int32_t kHeapOverflow = 203;

// A byte 26 ends the readable text of a file, whatever follows it.
constexpr char kTextEnd = 26;

enum class Mode { Closed, Reading, Writing };

}  // namespace

struct LineFile::Impl {
  Impl(PendingIoError& error, std::size_t size)
      : pendingIoError(error), bufferSize(std::max(size, kLineFileBufferSizeMin)) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (mode == Mode::Writing) flush();
    std::free(data);
  }

  void record(std::int32_t code) { pendingIoError.record(code); }

  // Gets the buffer for a file just opened; false (with 203) when there is no memory
  // for it.
  bool allocate() {
    if (data == nullptr) {
      data = static_cast<char*>(std::malloc(bufferSize));
      if (data == nullptr) {
        record(kHeapOverflow);
        return false;
      }
      capacity = bufferSize;
    }
    begin = 0;
    end = 0;
    sourceDone = false;
    writeFailed = false;
    return true;
  }

  // Gives back the memory a whole-file read may have taken.
  void release() {
    std::free(data);
    data = nullptr;
    capacity = 0;
    begin = 0;
    end = 0;
  }

  // Closes whatever is open without recording anything but write failures; used when a
  // file is opened again without having been closed.
  void closeQuietly() {
    if (mode == Mode::Writing) flush();
    raw.close();
    mode = Mode::Closed;
  }

  // Opens the assigned file for reading or writing, closing first whatever is open.
  void open(Mode to) {
    if (!assigned) {
      record(kFileNotAssigned);
      return;
    }
    if (mode != Mode::Closed) closeQuietly();
    const std::int32_t code =
        to == Mode::Reading ? raw.openForReading(name) : raw.openForWriting(name);
    if (code != 0) {
      record(code);
      return;
    }
    if (!allocate()) {
      raw.close();
      return;
    }
    mode = to;
  }

  // Moves the unread bytes to the front and reads more of the file behind them. The
  // buffer never grows: every reader asks for far less than it holds. False when nothing
  // more could be read: the end of the data, a byte 26, a failed read (its code
  // recorded), or a full buffer.
  bool readMore() {
    if (mode != Mode::Reading || sourceDone) return false;
    if (begin > 0) {
      std::memmove(data, data + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    if (end == capacity) return false;
    std::size_t wanted = capacity - end;
    if (faultAfter < wanted) wanted = faultAfter;
    std::size_t got = wanted == 0 ? 0 : raw.read(data + end, wanted);
    faultAfter -= faultAfter == kNoFault ? 0 : got;
    if (wanted == 0) {
      record(faultCode);
      sourceDone = true;
    } else if (raw.lastError() != 0) {
      record(raw.lastError());
      sourceDone = true;
    } else if (got < wanted) {
      // A regular file gives fewer bytes than asked only at its end.
      sourceDone = true;
    }
    if (got > 0) {
      const void* stop = std::memchr(data + end, kTextEnd, got);
      if (stop != nullptr) {
        got = static_cast<std::size_t>(static_cast<const char*>(stop) - (data + end));
        sourceDone = true;
      }
      end += got;
    }
    return got > 0;
  }

  void writeFailure() {
    writeFailed = true;
    record(raw.lastError() != 0 ? raw.lastError() : kDiskWriteError);
  }

  // Writes out the buffered bytes. After a failed write the rest of the output is
  // dropped: the first code stays recorded and a full disk is not asked again and again.
  void flush() {
    if (end > 0 && !writeFailed && !raw.write(data, end)) writeFailure();
    end = 0;
  }

  void write(const char* text, std::size_t size) {
    if (writeFailed) return;
    if (size > capacity - end) {
      flush();
      if (writeFailed) return;
    }
    if (size >= capacity) {
      if (!raw.write(text, size)) writeFailure();
      return;
    }
    std::memcpy(data + end, text, size);
    end += size;
  }

  PendingIoError& pendingIoError;
  const std::size_t bufferSize;
  platform::RawFile raw;
  std::string name;
  bool assigned = false;
  Mode mode = Mode::Closed;
  char* data = nullptr;
  std::size_t capacity = 0;
  // Reading: data[begin, end) is read from the file but not yet consumed.
  // Writing: data[0, end) waits to be written.
  std::size_t begin = 0;
  std::size_t end = 0;
  // The file has given every byte of its readable text.
  bool sourceDone = false;
  // A stand-in fault: the read after this many more bytes fails with faultCode.
  static constexpr std::size_t kNoFault = static_cast<std::size_t>(-1);
  std::size_t faultAfter = kNoFault;
  std::int32_t faultCode = 0;
  bool writeFailed = false;
};

LineFile::LineFile(PendingIoError& pendingIoError, std::size_t bufferSize)
    : m_pendingIoError(pendingIoError),
      m_impl(std::make_unique<Impl>(pendingIoError, bufferSize)) {}

LineFile::~LineFile() = default;

void LineFile::assign(std::string_view name) {
  m_impl->name.assign(name);
  m_impl->assigned = true;
}

void LineFile::openForReading() { m_impl->open(Mode::Reading); }

void LineFile::failReadsAfter(std::size_t bytes, std::int32_t code) {
  m_impl->faultAfter = bytes;
  m_impl->faultCode = code;
}

void LineFile::openForWriting() { m_impl->open(Mode::Writing); }

bool LineFile::rewind() {
  Impl& f = *m_impl;
  if (f.mode != Mode::Reading) {
    m_pendingIoError.record(f.mode == Mode::Closed ? kFileNotOpen : kNotOpenForInput);
    return false;
  }
  if (!f.raw.rewind()) {
    m_pendingIoError.record(f.raw.lastError());
    return false;
  }
  f.begin = 0;
  f.end = 0;
  f.sourceDone = false;
  return true;
}

bool LineFile::isOpen() const { return m_impl->mode != Mode::Closed; }
bool LineFile::isOpenForReading() const { return m_impl->mode == Mode::Reading; }
bool LineFile::isOpenForWriting() const { return m_impl->mode == Mode::Writing; }

bool LineFile::identify(platform::FileIdentity& identity) const {
  return m_impl->mode != Mode::Closed && m_impl->raw.identify(identity);
}

std::string_view LineFile::readLine(std::size_t limit) {
  Impl& f = *m_impl;
  if (f.mode != Mode::Reading) {
    m_pendingIoError.record(kNotOpenForInput);
    return {};
  }
  // Bytes after f.begin already known to hold no CR; f.begin moves when the buffer is
  // refilled, the count stays right.
  std::size_t scanned = 0;
  for (;;) {
    const std::size_t available = f.end - f.begin;
    const std::size_t window = std::min(available, limit);
    if (window > scanned) {
      const char* from = f.data + f.begin;
      const void* cr = std::memchr(from + scanned, '\r', window - scanned);
      if (cr != nullptr)
        return {from, static_cast<std::size_t>(static_cast<const char*>(cr) - from)};
      scanned = window;
    }
    if (available >= limit || !f.readMore()) return {f.data + f.begin, window};
  }
}

void LineFile::skipLine() {
  Impl& f = *m_impl;
  if (f.mode != Mode::Reading) {
    m_pendingIoError.record(kNotOpenForInput);
    return;
  }
  for (;;) {
    const void* cr = std::memchr(f.data + f.begin, '\r', f.end - f.begin);
    if (cr != nullptr) {
      f.begin = static_cast<std::size_t>(static_cast<const char*>(cr) - f.data) + 1;
      if (f.begin == f.end) f.readMore();
      if (f.begin < f.end && f.data[f.begin] == '\n') ++f.begin;
      return;
    }
    f.begin = f.end;
    if (!f.readMore()) return;
  }
}

bool LineFile::atEnd() {
  Impl& f = *m_impl;
  if (f.mode != Mode::Reading) {
    m_pendingIoError.record(kNotOpenForInput);
    return true;
  }
  return f.begin == f.end && !f.readMore();
}

std::string_view LineFile::buffered() {
  Impl& f = *m_impl;
  if (f.mode != Mode::Reading) {
    m_pendingIoError.record(kNotOpenForInput);
    return {};
  }
  if (f.begin == f.end) f.readMore();
  return {f.data + f.begin, f.end - f.begin};
}

bool LineFile::bufferMore() {
  Impl& f = *m_impl;
  if (f.mode != Mode::Reading) {
    m_pendingIoError.record(kNotOpenForInput);
    return false;
  }
  return f.readMore();
}

void LineFile::consume(std::size_t count) {
  Impl& f = *m_impl;
  f.begin += std::min(count, f.end - f.begin);
}

void LineFile::writeText(std::string_view text) {
  Impl& f = *m_impl;
  if (f.mode != Mode::Writing) {
    m_pendingIoError.record(kNotOpenForOutput);
    return;
  }
  f.write(text.data(), text.size());
}

void LineFile::writeInteger(std::int64_t value) {
  char digits[kIntegerTextMax];
  writeText({digits, formatInteger(value, digits)});
}

void LineFile::endLine() { writeText("\r\n"); }

void LineFile::close() {
  Impl& f = *m_impl;
  if (f.mode == Mode::Closed) {
    m_pendingIoError.record(kFileNotOpen);
    return;
  }
  if (f.mode == Mode::Writing) f.flush();
  const bool failedBefore = f.writeFailed;
  if (!f.raw.close() && !failedBefore) m_pendingIoError.record(f.raw.lastError());
  f.mode = Mode::Closed;
  f.release();
}

}  // namespace quillonet
