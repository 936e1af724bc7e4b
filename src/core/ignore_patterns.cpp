/*
 * Decides from lines of glob patterns whether a path is left out. addLines cuts a text into lines,
 * and addLine strips each line's markers into flags and appends the remaining glob to m_patterns.
 * verdict reads that list from its end, so a later line overrides an earlier one. Matching
 * compares bytes, takes '/' as the separator and recurses at a '*' to try each length.
 */
#include "core/ignore_patterns.h"

namespace quillonet {
namespace {

// The set "[...]" at pattern[at] against `c`; `at` moves past it. False when it does not
// close (it is then an ordinary '[').
bool matchSet(std::string_view pattern, std::size_t& at, char c, bool& matched) {
  std::size_t i = at + 1;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  bool found = false;
  bool first = true;
  // A ']' in first place is a member, not the end: "[]a]" holds ']' and 'a'.
  for (; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    char low = pattern[i];
    if (low == '\\' && i + 1 < pattern.size()) low = pattern[++i];
    ++i;
    char high = low;
    // A '-' right before the closing ']' is a plain member: "[a-]" holds 'a' and '-'.
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      high = pattern[i + 1];
      if (high == '\\' && i + 2 < pattern.size()) {
        high = pattern[i + 2];
        ++i;
      }
      i += 2;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u >= static_cast<unsigned char>(low) && u <= static_cast<unsigned char>(high)) found = true;
  }
  if (i >= pattern.size()) return false;
  at = i + 1;
  // Even a negated set refuses '/', so "a[!b]c" does not match "a/c".
  matched = c != '/' && found != negated;
  return true;
}

// Matches only if p from `pi` uses up t from `ti` to its end.
bool matchFrom(std::string_view p, std::size_t pi, std::string_view t, std::size_t ti) {
  while (pi < p.size()) {
    const char c = p[pi];
    if (c == '*') {
      const bool doubled = pi + 1 < p.size() && p[pi + 1] == '*';
      const bool wholeName = (pi == 0 || p[pi - 1] == '/') &&
                             (pi + 2 == p.size() || (pi + 2 < p.size() && p[pi + 2] == '/'));
      if (doubled && wholeName) {
        // "**" alone: anything from here on; "**/": none or more whole names.
        if (pi + 2 == p.size()) return true;
        const std::size_t rest = pi + 3;
        for (std::size_t at = ti; at <= t.size(); ++at) {
          if ((at == ti || t[at - 1] == '/') && matchFrom(p, rest, t, at)) return true;
        }
        return false;
      }
      while (pi < p.size() && p[pi] == '*') ++pi;
      // The shortest run is tried first, the empty one included; the run never crosses a '/'.
      for (std::size_t at = ti;; ++at) {
        if (matchFrom(p, pi, t, at)) return true;
        if (at == t.size() || t[at] == '/') return false;
      }
    }
    if (ti == t.size()) return false;
    if (c == '?') {
      if (t[ti] == '/') return false;
      ++pi;
      ++ti;
      continue;
    }
    if (c == '[') {
      std::size_t at = pi;
      bool matched = false;
      if (matchSet(p, at, t[ti], matched)) {
        if (!matched) return false;
        pi = at;
        ++ti;
        continue;
      }
    }
    char literal = c;
    if (c == '\\' && pi + 1 < p.size()) literal = p[++pi];
    if (t[ti] != literal) return false;
    ++pi;
    ++ti;
  }
  return ti == t.size();
}

// Trailing blanks go unless quoted by a '\'.
std::string_view withoutTrailingBlanks(std::string_view line) {
  // With two blanks after "a\" the last goes and the quoted one stays, which matchFrom then reads
  // as a literal blank.
  while (!line.empty() && line.back() == ' ' &&
         !(line.size() >= 2 && line[line.size() - 2] == '\\'))
    line.remove_suffix(1);
  return line;
}

}  // namespace

bool globMatches(std::string_view pattern, std::string_view text) {
  return matchFrom(pattern, 0, text, 0);
}

void IgnorePatterns::addLines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    addLine(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void IgnorePatterns::addLine(std::string_view line) {
  line = withoutTrailingBlanks(line);
  if (line.empty() || line.front() == '#') return;
  Pattern pattern;
  if (line.front() == '!') {
    pattern.negated = true;
    line.remove_prefix(1);
  } else if (line.size() >= 2 && line[0] == '\\' && (line[1] == '!' || line[1] == '#')) {
    line.remove_prefix(1);
  }
  // Removed before the search for '/': "build/" stays unanchored and fits a directory of that name
  // at any depth, while "/build" is anchored.
  if (!line.empty() && line.back() == '/') {
    pattern.directoryOnly = true;
    line.remove_suffix(1);
  }
  // A '/' anywhere but at the end anchors the pattern; one at the start is only that.
  pattern.anchored = line.find('/') != std::string_view::npos;
  if (!line.empty() && line.front() == '/') line.remove_prefix(1);
  // A line of only "!" or "/" ends up empty here and adds no pattern.
  if (line.empty()) return;
  pattern.glob.assign(line);
  m_patterns.push_back(std::move(pattern));
}

IgnorePatterns::Verdict IgnorePatterns::verdict(std::string_view relative, bool isDirectory) const {
  const std::size_t slash = relative.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  // After "*.log" and "!keep.log", "keep.log" meets the second line first and is taken back;
  // "a.log" falls through to the first and is left out.
  for (auto p = m_patterns.rbegin(); p != m_patterns.rend(); ++p) {
    if (p->directoryOnly && !isDirectory) continue;
    if (globMatches(p->glob, p->anchored ? relative : name))
      return p->negated ? Verdict::kTakenBack : Verdict::kLeftOut;
  }
  return Verdict::kNoMatch;
}

}  // namespace quillonet
