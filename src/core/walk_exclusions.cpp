/*
 * Judges each entry of a depth-first walk against a stack of frames for the directories above it.
 * Entering a directory drops the frames that are not above it, reads its ignore files and pushes a
 * frame if there is something to remember. Judging an entry drops frames too, so a directory must
 * be judged before it is entered, and its subtree finished before its siblings are judged.
 */
#include "core/walk_exclusions.h"

#include <utility>

#include "platform/file_attributes.h"
#include "platform/raw_file.h"

namespace quillonet {
namespace {

// An ignore file longer than this is read as far as this.
constexpr std::size_t kIgnoreFileMax = 1 << 20;

// The patterns of the file at `path`; none when it cannot be read.
IgnorePatterns patternsOfFile(const std::string& path) {
  IgnorePatterns patterns;
  platform::RawFile file;
  if (file.openForReading(path) != 0) return patterns;
  std::string text;
  char buffer[8192];
  while (text.size() < kIgnoreFileMax) {
    const std::size_t got = file.read(buffer, sizeof buffer);
    if (got == 0) break;
    text.append(buffer, got);
  }
  patterns.addLines(text);
  return patterns;
}

// Whether `path` lies below `directory` (held without its trailing '/').
bool isBelow(std::string_view path, std::string_view directory) {
  // The '/' test keeps /a/bc from counting as below /a/b; the strict size test keeps that index in
  // range and a directory from being below itself.
  return path.size() > directory.size() && path.substr(0, directory.size()) == directory &&
         path[directory.size()] == '/';
}

bool holdsRepository(const std::string& directory) {
  return platform::fileAttributes(directory + "/.git") >= 0;
}

}  // namespace

WalkExclusions::WalkExclusions(std::string root, const IndexScope& scope)
    : m_root(std::move(root)), m_everything(scope.everything) {
  for (const std::string& pattern : scope.exclusions) m_user.addLine(pattern);
  if (m_everything) return;
  // For /a/b this tests /a/b, /a and then the empty string, which asks for /.git.
  for (std::string above = m_root;; above.resize(above.rfind('/'))) {
    if (holdsRepository(above)) {
      m_rootInRepository = true;
      break;
    }
    if (above.find('/') == std::string::npos) break;
  }
}

void WalkExclusions::leave(std::string_view path) {
  while (!m_frames.empty() && !isBelow(path, m_frames.back().directory)) m_frames.pop_back();
}

void WalkExclusions::enter(const std::string& directory) {
  if (m_everything) return;
  leave(directory);
  Frame frame;
  frame.directory = directory;
  // Directories may have no frame, so the nearest one, or the root's flag, hands the repository
  // state down.
  frame.inRepository = (m_frames.empty() ? m_rootInRepository : m_frames.back().inRepository) ||
                       holdsRepository(directory);
  frame.ignore = patternsOfFile(directory + "/.ignore");
  if (frame.inRepository) frame.gitignore = patternsOfFile(directory + "/.gitignore");
  // A directory without ignore files needs a frame only where a repository begins.
  const bool begins =
      frame.inRepository && !(m_frames.empty() ? m_rootInRepository : m_frames.back().inRepository);
  if (!frame.ignore.empty() || !frame.gitignore.empty() || begins)
    m_frames.push_back(std::move(frame));
}

bool WalkExclusions::leftOut(const std::string& path, bool isDirectory) {
  if (!isBelow(path, m_root)) return false;
  const std::string_view relative = std::string_view(path).substr(m_root.size() + 1);
  const IgnorePatterns::Verdict mine = m_user.verdict(relative, isDirectory);
  // A matching user pattern settles it either way, even for a hidden entry or when everything is
  // taken.
  if (mine != IgnorePatterns::Verdict::kNoMatch) return mine == IgnorePatterns::Verdict::kLeftOut;
  if (m_everything) return false;
  const std::size_t slash = path.rfind('/');
  // Tested before the frames, so no ignore file can bring a hidden entry back.
  if (path.compare(slash + 1, 1, ".") == 0) return true;
  leave(path);
  for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
    // Patterns see the path from their own directory: /r/src/gen/a.c gives gen/a.c for the frame
    // of /r/src.
    const std::string_view below = std::string_view(path).substr(frame->directory.size() + 1);
    for (const IgnorePatterns* patterns : {&frame->ignore, &frame->gitignore}) {
      const IgnorePatterns::Verdict verdict = patterns->verdict(below, isDirectory);
      if (verdict != IgnorePatterns::Verdict::kNoMatch)
        return verdict == IgnorePatterns::Verdict::kLeftOut;
    }
  }
  return false;
}

}  // namespace quillonet
