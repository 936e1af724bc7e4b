#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/raw_file.h"
#include "platform/replace_file.h"

namespace quillonet::platform {
namespace {

// A name holds at most this many bytes, and a path this many (PATH_MAX without its
// terminating NUL); the new file's name is cut to fit both.
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kPathMax = 4095;
// The new file is ".<name>." followed by this tag, random letters and digits, and a check
// of all that went before it: a name that no user writes by hand, and that no other
// program's temporary files have (rsync's, for one, are ".<name>." and six letters).
constexpr std::string_view kTag = "qlnew-";
constexpr std::size_t kRandomChars = 10;
constexpr std::size_t kCheckChars = 6;
constexpr std::size_t kSuffixChars = kTag.size() + kRandomChars + kCheckChars;
constexpr std::string_view kUniqueAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// And it carries this extended attribute, whose value is the part of its name after the
// tag, where the file system keeps such attributes. Only a file with both is taken for a
// new file of this program that was left behind.
constexpr char kMarkerAttribute[] = "user.quillonet.new-file";
constexpr int kCreateTries = 100;

constexpr std::int32_t kAccessDenied = 5;
constexpr std::int32_t kFileNotOpen = 103;

std::int32_t createCode(int error) { return errorCodeFromErrno(error, true, true); }
std::int32_t writeCode(int error) { return errorCodeFromErrno(error, false, true); }

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a link names, so that the link itself stays a link. A link to nothing is
// replaced itself.
std::string resolvedTarget(const std::string& target) {
  struct stat facts;
  if (::lstat(target.c_str(), &facts) != 0 || !S_ISLNK(facts.st_mode)) return target;
  char* resolved = ::realpath(target.c_str(), nullptr);
  if (resolved == nullptr) return target;
  std::string path(resolved);
  std::free(resolved);
  return path;
}

// ".<name>." with the name cut so that the new file's whole name, and its whole path after
// the `leadingSize` characters of its directory, fit.
std::string prefixOf(std::string_view name, std::size_t leadingSize) {
  const std::size_t fixed = leadingSize + 2 + kSuffixChars;
  const std::size_t room = kPathMax > fixed ? kPathMax - fixed : 0;
  std::string prefix = ".";
  prefix.append(name.substr(0, std::min(kNameMax - 2 - kSuffixChars, room)));
  prefix += '.';
  return prefix;
}

// Letters and digits that no other process is likely to pick at the same moment.
std::string randomChars(int attempt) {
  unsigned char bytes[kRandomChars];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x =
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
        (static_cast<std::uint64_t>(::getpid()) << 44) ^ static_cast<std::uint64_t>(attempt);
    for (unsigned char& b : bytes) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(x >> 56);
    }
  }
  std::string chars;
  for (const unsigned char b : bytes) chars += kUniqueAlphabet[b % kUniqueAlphabet.size()];
  return chars;
}

// The check letters of a new file's name from everything before them.
std::string checkChars(std::string_view before) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : before) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  h ^= h >> 29;
  std::string chars;
  for (std::size_t i = 0; i < kCheckChars; ++i, h /= kUniqueAlphabet.size())
    chars += kUniqueAlphabet[h % kUniqueAlphabet.size()];
  return chars;
}

// Whether `name` is one that begin() gives a new file whose name starts with `prefix`.
bool isNewFileName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kSuffixChars || name.substr(0, prefix.size()) != prefix ||
      name.substr(prefix.size(), kTag.size()) != kTag)
    return false;
  const std::string_view random = name.substr(prefix.size() + kTag.size(), kRandomChars);
  return random.find_first_not_of(kUniqueAlphabet) == std::string_view::npos &&
         name.substr(name.size() - kCheckChars) ==
             checkChars(name.substr(0, name.size() - kCheckChars));
}

// The value of the marker attribute of the new file `name`.
std::string_view markerOf(std::string_view name) {
  return name.substr(name.size() - kRandomChars - kCheckChars);
}

// Whether the open file carries the marker of the new file `name`, or lies on a file
// system that keeps no such attributes, where its name alone tells.
bool carriesMarker(int fd, std::string_view name) {
  char value[kRandomChars + kCheckChars + 1];
  const ssize_t size = ::fgetxattr(fd, kMarkerAttribute, value, sizeof value);
  if (size < 0) return errno == ENOTSUP;
  return std::string_view(value, static_cast<std::size_t>(size)) == markerOf(name);
}

// Removes the new files that replacements of the same target left behind when their
// process ended before the commit. A process that is still writing holds the lock of
// its file; the system drops the lock of a process that was killed. What does not have
// both the name and the marker of such a file is the user's, or another program's, and
// stays: so do the files that versions before the marker left, which looked like many
// a user's ".notes.qlx.2024v1" and like rsync's files in the middle of a transfer.
void removeAbandoned(const std::string& directory, const std::string& leading,
                     const std::string& prefix) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!isNewFileName(name, prefix)) continue;
    const std::string path = leading + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && carriesMarker(fd, name) &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

// Brings the directory entry of a rename to the disk; where the system cannot, the
// rename still stands.
void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

std::int32_t FileReplacement::begin(std::string_view targetArgument) {
  abandon();
  m_committed = false;
  m_target = resolvedTarget(std::string(targetArgument));
  const std::size_t slash = m_target.rfind('/');
  const std::string leading = slash == std::string::npos ? "" : m_target.substr(0, slash + 1);
  const std::string name = m_target.substr(leading.size());
  // A name ending in '/' names a directory.
  if (name.empty()) return kAccessDenied;

  struct stat facts;
  m_targetExisted = ::stat(m_target.c_str(), &facts) == 0;
  if (m_targetExisted) {
    // The same files refuse as when the old file would be emptied and written over:
    // directories, FIFOs and devices, and files this user may not write.
    if (!S_ISREG(facts.st_mode)) return kAccessDenied;
    if (::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) return createCode(errno);
    m_targetMode = facts.st_mode & 07777;
    m_targetOwner = facts.st_uid;
    m_targetGroup = facts.st_gid;
  } else if (errno != ENOENT) {
    return createCode(errno);
  }

  const std::string prefix = prefixOf(name, leading.size());
  removeAbandoned(directoryOf(m_target), leading, prefix);
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    std::string candidate = leading + prefix + std::string(kTag) + randomChars(attempt);
    candidate += checkChars(std::string_view(candidate).substr(leading.size()));
    // A new target gets the permissions of any newly created file (the umask applies);
    // a replaced one gets its own at the commit.
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          m_targetExisted ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return createCode(errno);
    }
    // Locked at once, so that another replacement of the same target never takes this
    // file for one left behind. A file system without locks leaves such files alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Where the file system keeps no attributes, or refuses this one, the file goes
    // without: then only its name tells.
    const std::string_view marker = markerOf(candidate);
    ::fsetxattr(fd, kMarkerAttribute, marker.data(), marker.size(), 0);
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) != 0 || ::lstat(candidate.c_str(), &named) != 0 ||
        !sameFile(opened, named)) {
      // Removed by another process in the moment before the lock: take another name.
      ::close(fd);
      continue;
    }
    m_fd = fd;
    m_temporary = candidate;
    return 0;
  }
  return createCode(EEXIST);
}

void FileReplacement::startWriteback() {
#if defined(__linux__)
  if (m_fd >= 0) ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void FileReplacement::startWriteback(std::uint64_t offset, std::uint64_t size) {
#if defined(__linux__)
  if (m_fd >= 0 && size > 0)
    ::sync_file_range(m_fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                      SYNC_FILE_RANGE_WRITE);
#else
  (void)offset;
  (void)size;
#endif
}

std::int32_t FileReplacement::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (m_fd < 0) return kFileNotOpen;
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::pwrite(m_fd, at, size, static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      return writeCode(errno);
    }
    // A write that takes nothing and says nothing would come back here for ever.
    if (put == 0) return writeCode(ENOSPC);
    at += put;
    offset += static_cast<std::uint64_t>(put);
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

std::int32_t FileReplacement::commit() {
  m_committed = false;
  if (m_fd < 0) return kFileNotOpen;
  if (m_targetExisted) {
    // The owner first: changing it may clear set-id bits, which the mode puts back. A
    // user who may not give the file away keeps it, with the old group where allowed.
    if (::fchown(m_fd, m_targetOwner, m_targetGroup) != 0)
      ::fchown(m_fd, static_cast<uid_t>(-1), m_targetGroup);
    ::fchmod(m_fd, m_targetMode);
  }
  if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
    // EINVAL and EROFS say that the file cannot be synchronised at all, not that a
    // write was lost.
    const std::int32_t code = writeCode(errno);
    abandon();
    return code;
  }
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    const std::int32_t code = createCode(errno);
    abandon();
    return code;
  }
  // The file in place is no new file any more; should this fail, the attribute is
  // harmless on a file of another name.
  ::fremovexattr(m_fd, kMarkerAttribute);
  syncDirectory(directoryOf(m_target));
  m_committed = identifyDescriptor(m_fd, m_committedIdentity);
  ::close(m_fd);
  m_fd = -1;
  m_temporary.clear();
  return 0;
}

bool FileReplacement::committed(FileIdentity& identity) const {
  if (m_committed) identity = m_committedIdentity;
  return m_committed;
}

void FileReplacement::abandon() {
  if (m_fd < 0) return;
  ::unlink(m_temporary.c_str());
  ::close(m_fd);
  m_fd = -1;
  m_temporary.clear();
}

}  // namespace quillonet::platform
