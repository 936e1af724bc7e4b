// LineFile: a buffered, line-oriented text file of CR LF lines bound to a file name.
// Failures are recorded in the PendingIoError it is given, never raised; the outcome of
// a read or a write after a successful open is not tested by the callers.
//
// Line rules: a line ends at CR, and an LF directly after that CR belongs to the line
// end; an LF anywhere else is an ordinary character; a byte 26 ends the readable text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/raw_file.h"
#include "state/pending_io_error.h"

namespace quillonet {

// Large enough that a whole index file passes through in a few hundred system calls.
inline constexpr std::size_t kLineFileBufferSize = 256 * 1024;
// The smallest buffer: a version line or a list-file line (250 characters) and its line
// end fit in it, so readLine always sees the whole of what it is asked for.
inline constexpr std::size_t kLineFileBufferSizeMin = 256;

class LineFile {
 public:
  // A file read and written through a buffer of `bufferSize` bytes (at least
  // kLineFileBufferSizeMin), which never grows: no read needs more.
  explicit LineFile(PendingIoError& pendingIoError, std::size_t bufferSize = kLineFileBufferSize);
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();

  // Binds the file to a name (no effect on the disk).
  void assign(std::string_view name);
  // Opens the bound file for reading at its first line; a failure records its code.
  void openForReading();
  // For tests: the reads of the file open for reading fail with `code` once `bytes`
  // more bytes have been read, as a disk that fails part way would.
  void failReadsAfter(std::size_t bytes, std::int32_t code);
  // Creates the bound file, emptying an existing one; a failure records its code.
  void openForWriting();
  // Goes back to the first line of a file open for reading; false (with its code
  // recorded) when that fails.
  bool rewind();
  bool isOpen() const;
  bool isOpenForReading() const;
  // What identifies the open file now (see platform/file_identity.h); false when none is
  // open.
  bool identify(platform::FileIdentity& identity) const;
  bool isOpenForWriting() const;

  // At most `limit` characters of the current line (and no more than the buffer holds),
  // stopping before its CR or at the end of the text. The line end is not consumed. The view is
  // valid until the next operation on the file.
  std::string_view readLine(std::size_t limit);
  // Consumes everything up to and including the next CR and an LF directly after it.
  void skipLine();
  // True at the end of the data or at a byte 26.
  bool atEnd();

  // For readers that go over a large file line by line without holding it whole: the
  // characters read and not yet consumed (reading some when there are none; empty at
  // the end of the readable text); bufferMore() reads more behind them and keeps them,
  // false when nothing more could be read (also when they fill the buffer, which does
  // not grow); consume(n) takes the first n of them. A failed read records its code. The
  // view is valid until the next operation on the file.
  std::string_view buffered();
  bool bufferMore();
  void consume(std::size_t count);

  void writeText(std::string_view text);
  void writeInteger(std::int64_t value);
  // Writes CR LF.
  void endLine();
  // Writes out what is buffered and closes the file; on a file that is not open it only
  // records an error (103).
  void close();

 private:
  struct Impl;
  PendingIoError& m_pendingIoError;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace quillonet
