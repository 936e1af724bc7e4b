// FailingReads: every read() of one file fails with EIO from a given byte of it on, as a
// disk that cannot give that part back would, while the object lives. The system's read
// is stood in for in each test program that uses this; without a FailingReads alive it
// passes every call on unchanged.
#pragma once

#include <sys/types.h>

#include <string>

namespace quillonet::testing {

class FailingReads {
 public:
  // The file at `path` (it must exist) reads up to byte `from`; a read that begins at
  // or after it fails. One at a time.
  FailingReads(const std::string& path, off_t from);
  ~FailingReads();
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;
};

}  // namespace quillonet::testing
