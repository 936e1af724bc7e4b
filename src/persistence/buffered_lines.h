// BufferedLines: the lines of the rest of an open LineFile, split by its line rules and
// read through its buffer piece by piece, so that a file of any size, and a line of any
// length, is gone over without being held whole.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "persistence/line_file.h"

namespace quillonet {

class BufferedLines {
 public:
  explicit BufferedLines(LineFile& file) : m_file(file) {}
  BufferedLines(const BufferedLines&) = delete;
  BufferedLines& operator=(const BufferedLines&) = delete;

  bool atEnd() {
    while (m_at == m_end && !m_done) refill();
    return m_at == m_end;
  }

  // The next line without its line end, cut to its first `limit` characters; requires
  // !atEnd(). The rest of a longer line is skipped as it is read, never held, so a line
  // of any length needs no more memory than the file's buffer and `limit` characters.
  // `ended` tells whether a CR ended the line (false: the text ended inside it), `whole`
  // whether the line had no more than `limit` characters. The view is valid until the
  // next call.
  std::string_view next(std::size_t limit, bool& ended, bool& whole) {
    const char* cr = nextCr();
    // A CR that is the last character read may have its LF still in the file.
    if (cr != m_end && (cr + 1 != m_end || m_done)) [[likely]] {
      m_crs &= m_crs - 1;
      const char* start = m_at;
      m_at = cr + 1;
      if (m_at != m_end && *m_at == '\n') ++m_at;
      ended = true;
      const auto length = static_cast<std::size_t>(cr - start);
      whole = length <= limit;
      return {start, whole ? length : limit};
    }
    return nextAcrossRefills(limit, ended, whole);
  }

 private:
  // A line that goes on past what has been read: its first `limit` characters are kept
  // aside, everything read is given back, and the file's buffer is refilled until the
  // line's CR (and an LF after it) or the end of the text has been seen.
  [[gnu::noinline]] std::string_view nextAcrossRefills(std::size_t limit, bool& ended,
                                                       bool& whole) {
    m_kept.clear();
    std::size_t length = 0;
    for (;;) {
      const char* cr = nextCr();
      const auto piece = static_cast<std::size_t>(cr - m_at);
      if (m_kept.size() < limit) m_kept.append(m_at, std::min(piece, limit - m_kept.size()));
      length += piece;
      if (cr != m_end) {
        m_crs &= m_crs - 1;
        m_at = cr + 1;
        if (m_at == m_end && !m_done) refill();
        if (m_at != m_end && *m_at == '\n') ++m_at;
        ended = true;
        break;
      }
      m_at = m_end;
      if (m_done) {
        ended = false;
        break;
      }
      refill();
    }
    whole = length <= limit;
    return m_kept;
  }

  // The first CR at or after m_at, or m_end. The CRs are found 64 characters at a time
  // as one bit each and handed out in order: every CR ends a line, so the next one is
  // always the next bit, whatever follows it.
  const char* nextCr() {
    while (m_crs == 0) {
      const char* next = m_window + kWindow;
      if (next >= m_end) return m_end;
      m_window = next;
      m_crs = crsAt(next, static_cast<std::size_t>(m_end - next));
    }
    return m_window + std::countr_zero(m_crs);
  }

  // One bit for each CR among the first 64 of `size` characters.
  static std::uint64_t crsAt(const char* at, std::size_t size) {
#if defined(__SSE2__)
    if (size >= kWindow) {
      const __m128i cr = _mm_set1_epi8('\r');
      std::uint64_t bits = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
        bits |= static_cast<std::uint64_t>(
                    static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
                << (16 * part);
      }
      return bits;
    }
#endif
    std::uint64_t bits = 0;
    const std::size_t count = size < kWindow ? size : kWindow;
    for (std::size_t i = 0; i < count; ++i) bits |= static_cast<std::uint64_t>(at[i] == '\r') << i;
    return bits;
  }

  // Gives back what was used and reads more behind what is left; false (and done) when
  // nothing more came. Called with everything used, so the buffer never has to grow.
  bool refill() {
    m_file.consume(static_cast<std::size_t>(m_at - m_start));
    const bool more = m_file.bufferMore();
    const std::string_view view = m_file.buffered();
    m_start = m_at = m_window = view.data();
    m_end = view.data() + view.size();
    m_crs = crsAt(m_window, view.size());
    if (!more) m_done = true;
    return more;
  }

  static constexpr std::size_t kWindow = 64;

  LineFile& m_file;
  const char* m_start = nullptr;  // the first character of the view not given back
  const char* m_at = nullptr;
  const char* m_end = nullptr;
  bool m_done = false;
  const char* m_window = nullptr;  // the 64 characters whose CRs m_crs holds
  std::uint64_t m_crs = 0;
  std::string m_kept;  // the first characters of a line that went on past a refill
};

}  // namespace quillonet
