// RawFile: a file opened as raw bytes, read in blocks or written, with failures given
// as the program's error codes (2 file not found, 3 path not found, 5 access denied ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillonet::platform {

struct FileIdentity;

// The program's error code for an errno of a failed open (or create, when `creating`)
// or of a failed read or write (`writing` picks 101 over 100 for unknown errors).
std::int32_t errorCodeFromErrno(int error, bool creating, bool writing);

class RawFile {
 public:
  RawFile() = default;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;
  ~RawFile();

  // Opens an existing regular file for reading, without blocking. Anything but a
  // regular file (a directory, a FIFO, a device) fails with 5. Returns 0 or the code.
  std::int32_t openForReading(std::string_view path);
  // Creates the file, or empties an existing one, for writing. Returns 0 or the code.
  std::int32_t openForWriting(std::string_view path);
  // Reads up to `size` bytes; returns the count, 0 at the end of the file. A failed
  // read returns 0 and leaves its code in `lastError()`.
  std::size_t read(void* buffer, std::size_t size);
  // Reads up to `size` bytes from byte `offset` on, leaving the position of read() as
  // it was; the count, fewer only at the end of the file or at a failed read (whose
  // code is then in `lastError()`). For readers that go back and forth in a file.
  std::size_t readAt(void* buffer, std::size_t size, std::uint64_t offset);
  // The size of the open file in bytes; false (with `lastError()`) on failure.
  bool size(std::uint64_t& bytes);
  // Goes back to the first byte of the file; false (with `lastError()`) on failure.
  bool rewind();
  // Where read() goes on in the file, in bytes from its start; false when it cannot say.
  bool position(std::uint64_t& bytes) const;
  // Writes all `size` bytes; false (with `lastError()`) when they could not be written.
  bool write(const void* data, std::size_t size);
  // Flushes the written bytes to the disk; false (with `lastError()`) on failure.
  bool sync();
  // Closes the file; false (with `lastError()`) when closing reported an error.
  bool close();

  // What identifies the open file now (see file_identity.h); false when none is open.
  bool identify(FileIdentity& identity) const;

  bool isOpen() const { return m_fd >= 0; }
  std::int32_t lastError() const { return m_lastError; }

 private:
  template <typename ReadSome>
  std::size_t readAll(void* buffer, std::size_t size, const ReadSome& readSome);

  int m_fd = -1;
  std::int32_t m_lastError = 0;
};

}  // namespace quillonet::platform
