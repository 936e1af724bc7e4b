/*
 * Turns stat results into attribute bits. Both entry points first look at the entry itself without
 * following a link, and read the target only if it is one; combine then merges the two results
 * with the name. They differ only in how the entry is found: by path or relative to an open
 * directory.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/file_attributes.h"

namespace quillonet::platform {
namespace {

bool isDotName(std::string_view name) {
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

std::int32_t attributesFrom(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return kAttrDirectory;
  if (S_ISREG(info.st_mode)) {
    // No archive bit exists here, so every file counts as changed.
    return kAttrArchive | ((info.st_mode & S_IWUSR) ? 0 : kAttrReadOnly);
  }
  return kAttrSystem;
}

std::int32_t combine(const struct stat& linkInfo, const struct stat* targetInfo,
                     std::string_view name) {
  std::int32_t attributes = 0;
  if (S_ISLNK(linkInfo.st_mode)) {
    // A link whose target cannot be read has no type to report, so the whole result is -1.
    if (targetInfo == nullptr) return -1;
    attributes = attributesFrom(*targetInfo) | kAttrReparsePoint;
  } else {
    attributes = attributesFrom(linkInfo);
  }
  // The name tested is the link's own, not its target's: a link ".cfg" to a directory gives 16 +
  // 1024 + 2 = 1042.
  if (isDotName(name)) attributes |= kAttrHidden;
  return attributes;
}

std::string_view lastName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::int32_t fileAttributes(std::string_view path) {
  const std::string name(path.empty() ? std::string_view("/") : path);
  struct stat linkInfo;
  if (::lstat(name.c_str(), &linkInfo) != 0) return -1;
  struct stat targetInfo;
  const bool targetRead = S_ISLNK(linkInfo.st_mode) && ::stat(name.c_str(), &targetInfo) == 0;
  // The original path is passed on, so the empty path that was read as "/" has an empty last name
  // and is not hidden.
  return combine(linkInfo, targetRead ? &targetInfo : nullptr, lastName(path));
}

std::int32_t fileAttributesAt(int directoryFd, const char* name) {
  struct stat linkInfo;
  if (::fstatat(directoryFd, name, &linkInfo, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  struct stat targetInfo;
  const bool targetRead =
      S_ISLNK(linkInfo.st_mode) && ::fstatat(directoryFd, name, &targetInfo, 0) == 0;
  return combine(linkInfo, targetRead ? &targetInfo : nullptr, name);
}

}  // namespace quillonet::platform
