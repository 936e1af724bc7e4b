/*
 * Walks a directory stream and returns the entries whose names pass a mask. start splits the mask
 * into directory and pattern and opens the stream; next reads on from there until a name matches,
 * and closes the stream at the end, so further calls return false until the next start.
 * matchesMask needs no open search and serves DirectoryListing too.
 */
#include <dirent.h>

#include <string>

#include "platform/directory_search.h"
#include "platform/file_attributes.h"

namespace quillonet::platform {
namespace {

unsigned char foldByte(unsigned char b) {
  // Lower-case bytes lie 32 above their capitals: 97 becomes 65 and 224 becomes 192. Bytes 252 to
  // 255 stay as they are.
  return ((b >= 97 && b <= 122) || (b >= 224 && b <= 251)) ? static_cast<unsigned char>(b - 32) : b;
}

bool sameFolded(char a, char b) {
  return foldByte(static_cast<unsigned char>(a)) == foldByte(static_cast<unsigned char>(b));
}

// Wildcard match without recursion: on a mismatch go back to the last '*' and let it
// take one more character.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // The '*' is tested before the literal comparison, so it stays a wildcard even where the name
    // itself holds a '*'.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameFolded(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // With "*ab" on "aab", the first 'a' matches but 'b' then meets the second 'a'; the star
      // takes one character and matching resumes at name index 1, where "ab" fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool matchesMask(std::string_view pattern, std::string_view name) {
  if (wildcardMatch(pattern, name)) return true;
  // "NAME.*" also matches "NAME": a name without a dot has an empty extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return wildcardMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

DirectorySearch::~DirectorySearch() { close(); }

bool DirectorySearch::start(std::string_view mask, SearchKinds kinds) {
  close();
  const std::size_t slash = mask.rfind('/');
  // A mask without '/' searches the current directory, while "/x*" leaves an empty part that
  // becomes the root below.
  std::string directory =
      slash == std::string_view::npos ? "." : std::string(mask.substr(0, slash));
  if (directory.empty()) directory = "/";
  m_pattern = std::string(slash == std::string_view::npos ? mask : mask.substr(slash + 1));
  m_kinds = kinds;
  m_dir = ::opendir(directory.c_str());
  return m_dir != nullptr;
}

bool DirectorySearch::next(DirectoryEntry& entry) {
  if (m_dir == nullptr) return false;
  DIR* dir = static_cast<DIR*>(m_dir);
  while (const dirent* found = ::readdir(dir)) {
    if (!matchesMask(m_pattern, found->d_name)) continue;
    std::int32_t attributes = fileAttributesAt(::dirfd(dir), found->d_name);
    // Left at -1, an unreadable entry would have the hidden and system bits set and be dropped by
    // NoHiddenNoSystem.
    if (attributes < 0) attributes = 0;
    if (m_kinds == SearchKinds::NoHiddenNoSystem && (attributes & (kAttrHidden | kAttrSystem)) != 0)
      continue;
    entry.name = found->d_name;
    entry.attributes = attributes;
    return true;
  }
  close();
  return false;
}

void DirectorySearch::close() {
  if (m_dir != nullptr) ::closedir(static_cast<DIR*>(m_dir));
  m_dir = nullptr;
}

}  // namespace quillonet::platform
