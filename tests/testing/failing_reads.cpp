#include "testing/failing_reads.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace quillonet::testing {
namespace {

// The file whose reads fail: set before `armed`, read by any thread after it.
struct Fault {
  std::atomic<bool> armed{false};
  dev_t device = 0;
  ino_t inode = 0;
  off_t from = 0;
};

Fault& fault() {
  static Fault theFault;
  return theFault;
}

// The file whose reads wait: set before `armed`, read by any thread after it.
struct Block {
  std::atomic<bool> armed{false};
  std::atomic<bool> waiting{false};
  dev_t device = 0;
  ino_t inode = 0;
};

Block& block() {
  static Block theBlock;
  return theBlock;
}

// The directory whose opening fails: set before `armed`, read by any thread after it.
struct ClosedDirectory {
  std::atomic<bool> armed{false};
  std::string path;
};

ClosedDirectory& closedDirectory() {
  static ClosedDirectory theDirectory;
  return theDirectory;
}

bool isFile(int fd, dev_t device, ino_t inode) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction systemRead() {
  static const auto next = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
  return next;
}

using OpendirFunction = DIR* (*)(const char*);

OpendirFunction systemOpendir() {
  static const auto next = reinterpret_cast<OpendirFunction>(::dlsym(RTLD_NEXT, "opendir"));
  return next;
}

}  // namespace

FailingDirectoryOpens::FailingDirectoryOpens(std::string path) {
  ClosedDirectory& c = closedDirectory();
  assert(!c.armed.load());
  c.path = std::move(path);
  systemOpendir();
  c.armed.store(true, std::memory_order_release);
}

FailingDirectoryOpens::~FailingDirectoryOpens() {
  closedDirectory().armed.store(false, std::memory_order_release);
}

FailingReads::FailingReads(const std::string& path, off_t from) {
  Fault& f = fault();
  assert(!f.armed.load());
  struct stat info {};
  [[maybe_unused]] const int found = ::stat(path.c_str(), &info);
  assert(found == 0);
  f.device = info.st_dev;
  f.inode = info.st_ino;
  f.from = from;
  systemRead();
  f.armed.store(true, std::memory_order_release);
}

FailingReads::~FailingReads() { fault().armed.store(false, std::memory_order_release); }

BlockedReads::BlockedReads(const std::string& path) {
  Block& b = block();
  assert(!b.armed.load());
  struct stat info {};
  [[maybe_unused]] const int found = ::stat(path.c_str(), &info);
  assert(found == 0);
  b.device = info.st_dev;
  b.inode = info.st_ino;
  b.waiting.store(false);
  systemRead();
  b.armed.store(true, std::memory_order_release);
}

BlockedReads::~BlockedReads() { release(); }

bool BlockedReads::readWaiting() const { return block().waiting.load(std::memory_order_acquire); }

bool BlockedReads::released() const { return !block().armed.load(std::memory_order_acquire); }

void BlockedReads::release() { block().armed.store(false, std::memory_order_release); }

}  // namespace quillonet::testing

// Every read of the program comes here first: one of the failing file from its failing
// byte on fails, one that would run into it stops short of it.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using quillonet::testing::block;
  using quillonet::testing::fault;
  auto& b = block();
  if (b.armed.load(std::memory_order_acquire) &&
      quillonet::testing::isFile(fd, b.device, b.inode)) {
    b.waiting.store(true, std::memory_order_release);
    while (b.armed.load(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto& f = fault();
  if (f.armed.load(std::memory_order_acquire)) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev == f.device && info.st_ino == f.inode) {
      const off_t at = ::lseek(fd, 0, SEEK_CUR);
      if (at >= f.from) {
        errno = EIO;
        return -1;
      }
      if (static_cast<off_t>(count) > f.from - at) count = static_cast<size_t>(f.from - at);
    }
  }
  return quillonet::testing::systemRead()(fd, buffer, count);
}

// Every listing of a directory comes here first: the closed directory's fails.
extern "C" DIR* opendir(const char* name) {
  const auto& c = quillonet::testing::closedDirectory();
  if (c.armed.load(std::memory_order_acquire) && c.path == name) {
    errno = EACCES;
    return nullptr;
  }
  return quillonet::testing::systemOpendir()(name);
}
