// TextLines: the lines of a text held in memory, split by the LineFile's line rules: the
// reference the buffered line reader of the index file loader is checked against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quillonet::testing {

// A line ends at CR; an LF directly after that CR belongs to the line end; an LF
// anywhere else is an ordinary character. The text is the readable text of a file, so
// it already ends before any byte 26.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

  bool atEnd() const { return m_at == m_end; }

  // The next line without its line end; requires !atEnd(). `ended` tells whether a CR
  // ended the line (false: the text ended inside it).
  std::string_view next(bool& ended) {
    const char* start = m_at;
    const char* cr = std::find(start, m_end, '\r');
    ended = cr != m_end;
    m_at = cr;
    if (ended) {
      ++m_at;
      if (m_at != m_end && *m_at == '\n') ++m_at;
    }
    return {start, static_cast<std::size_t>(cr - start)};
  }
  std::string_view next() {
    bool ended = false;
    return next(ended);
  }
  // The next line cut to its first `limit` characters, as BufferedLines gives it; `whole`
  // tells whether nothing was cut.
  std::string_view next(std::size_t limit, bool& ended, bool& whole) {
    const std::string_view line = next(ended);
    whole = line.size() <= limit;
    return whole ? line : line.substr(0, limit);
  }

 private:
  const char* m_at;
  const char* m_end;
};

}  // namespace quillonet::testing
