// IgnorePatterns: the lines of one file in gitignore syntax (a .gitignore, a .ignore, or the
// user's own patterns), and whether they leave out a path below the directory they belong
// to. The rules are those of gitignore(5): '#' comments, '!' takes back, a '/' at the start
// or in the middle anchors a pattern to the directory, a trailing '/' matches only
// directories, '*', '?' and '[...]' within a name, "**" across directories.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillonet {

class IgnorePatterns {
 public:
  enum class Verdict { kNoMatch, kLeftOut, kTakenBack };

  // Adds the patterns of `text`, one a line (LF or CR LF ended).
  void addLines(std::string_view text);
  void addLine(std::string_view line);
  bool empty() const { return m_patterns.empty(); }

  // What the last pattern that matches `relative` (a path below the directory, '/'
  // between its names, no leading '/') says of it.
  Verdict verdict(std::string_view relative, bool isDirectory) const;

 private:
  struct Pattern {
    std::string glob;  // without '!', the leading '/' and the trailing '/'
    bool negated = false;
    bool directoryOnly = false;
    bool anchored = false;  // matched against the whole relative path, not a last name
  };
  std::vector<Pattern> m_patterns;
};

// Whether `text` matches the glob `pattern`: '*' any run of characters but '/', '?' one
// character but '/', "[...]" one of a set ('!' or '^' first: none of it; ranges a-z; '\'
// quotes), "**" as a whole name any run of names (none included), '\' quotes the next.
bool globMatches(std::string_view pattern, std::string_view text);

}  // namespace quillonet
