// TextLines: the lines of a text held in memory, split by the LineFile's line rules, for
// readers that take a whole file into memory and go over it more than once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillonet {

// The first CR in [from, end), or end. Most lines of an index file are a few characters
// long, so the first bytes are looked at eight at a time before memchr takes over.
inline const char* findCr(const char* from, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    constexpr std::uint64_t kCrs = kOnes * '\r';
    for (int word = 0; word < 4 && end - from >= 8; ++word, from += 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, from, sizeof bytes);
      const std::uint64_t x = bytes ^ kCrs;  // a zero byte where the CR is
      const std::uint64_t zeros = (x - kOnes) & ~x & kHighs;
      if (zeros != 0) return from + (std::countr_zero(zeros) >> 3);
    }
    if (end - from >= 8) {
      const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(end - from));
      return cr != nullptr ? static_cast<const char*>(cr) : end;
    }
  }
  while (from != end && *from != '\r') ++from;
  return from;
}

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
    const char* cr = findCr(start, m_end);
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

}  // namespace quillonet
