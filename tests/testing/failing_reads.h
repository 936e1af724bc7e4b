// FailingReads: every read() of one file fails with EIO from a given byte of it on, as a
// disk that cannot give that part back would, while the object lives. BlockedReads:
// every read() of one file waits until the test releases it, as a network drive that
// does not answer would. FailingDirectoryOpens: opening one directory for its listing fails
// with EACCES, as one whose permissions shut out the user would, even for the superuser.
// The system's read and opendir are stood in for in each test program that uses these;
// without one alive they pass every call on unchanged.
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

class BlockedReads {
 public:
  // The file at `path` (it must exist) reads nothing until release() or the end of this
  // object. One at a time.
  explicit BlockedReads(const std::string& path);
  ~BlockedReads();
  BlockedReads(const BlockedReads&) = delete;
  BlockedReads& operator=(const BlockedReads&) = delete;

  // True once a read of the file waits; it stays true.
  bool readWaiting() const;
  // The reads of the file go on from now on.
  void release();
  // True once release() was called (or the object is gone).
  bool released() const;
};

class FailingDirectoryOpens {
 public:
  // Every opendir() of exactly `path` fails while the object lives. One at a time.
  explicit FailingDirectoryOpens(std::string path);
  ~FailingDirectoryOpens();
  FailingDirectoryOpens(const FailingDirectoryOpens&) = delete;
  FailingDirectoryOpens& operator=(const FailingDirectoryOpens&) = delete;
};

}  // namespace quillonet::testing
