// What the fuzz targets share: bytes held in a file that the program opens by name, a
// check that stops the run with a message, and a probe of open file descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillonet::fuzzing {

// Stops the run (so that libFuzzer keeps the input) when `condition` is false.
void require(bool condition, const char* what);

// A file in memory, opened by the program by its name like any document or index file.
class MemoryFile {
 public:
  MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();
  // The file holds exactly `bytes` afterwards.
  void hold(std::string_view bytes);
  const std::string& path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};

// A directory of its own for the files a target writes, removed at exit.
const std::string& scratchDirectory();

// Writes `bytes` to `path`, replacing what was there.
void writeWholeFile(const std::string& path, std::string_view bytes);

// The lowest free file descriptor: the same before and after an operation when the
// operation left no file open.
int lowestFreeDescriptor();

}  // namespace quillonet::fuzzing
