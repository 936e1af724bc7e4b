// MappedFile: a whole regular file mapped read-only into memory, so that a reader touches
// only the pages it looks at. The bytes are the file's as the system gives them; a reader
// checks every offset against size() before it looks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillonet::platform {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  // Maps the regular file `path` (a link is followed); 0 or the program's error code of
  // the failed open (see raw_file.h), 5 for anything but a regular file. An empty file
  // maps to no bytes.
  std::int32_t open(std::string_view path);
  void close();
  const unsigned char* data() const { return m_data; }
  std::uint64_t size() const { return m_size; }
  // Asks the system to read only the pages looked at, not the megabytes around them that
  // it reads ahead by default: a reader that looks up a few words in a large file.
  void willReadScattered() const;
  // Asks the system to read the bytes [offset, offset + length) ahead, in one go.
  void willRead(std::uint64_t offset, std::uint64_t length) const;
  // The same for the whole mapping (a reader about to go over all of it).
  void willReadAll() const { willRead(0, m_size); }

 private:
  const unsigned char* m_data = nullptr;
  std::uint64_t m_size = 0;
};

}  // namespace quillonet::platform
