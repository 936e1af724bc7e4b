// BoundedString: a text of at most N 8-bit characters held in place, and TextCell, the
// same text as a trivially constructible row of the fixed tables. Assigning or appending
// a longer text keeps its first N characters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillonet {

// A fixed-width table cell: length byte first, then the characters. Zero-filled memory
// is a valid empty cell, so tables of cells can live in storage the system commits on
// first touch.
template <std::size_t N>
struct TextCell {
  static_assert(N >= 1 && N <= 255, "a text holds at most 255 characters");
  std::uint8_t length;
  char chars[N];

  std::string_view view() const { return {chars, length}; }
  void assign(std::string_view text) {
    length = static_cast<std::uint8_t>(std::min(text.size(), N));
    if (length > 0) std::memcpy(chars, text.data(), length);
  }
};

template <std::size_t N>
class BoundedString {
  static_assert(N >= 1 && N <= 255, "a text holds at most 255 characters");

 public:
  static constexpr std::size_t kCapacity = N;

  BoundedString() = default;
  BoundedString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  BoundedString(const char* text) : BoundedString(std::string_view(text)) {}

  BoundedString& operator=(std::string_view text) { return assign(text); }
  // Without it, `text = "literal"` would be ambiguous between the two conversions.
  BoundedString& operator=(const char* text) { return assign(std::string_view(text)); }

  BoundedString& assign(std::string_view text) {
    m_length = static_cast<std::uint8_t>(std::min(text.size(), N));
    if (m_length > 0) std::memmove(m_chars, text.data(), m_length);
    return *this;
  }
  BoundedString& append(std::string_view text) {
    const std::size_t room = N - m_length;
    const std::size_t taken = std::min(text.size(), room);
    if (taken > 0) std::memmove(m_chars + m_length, text.data(), taken);
    m_length = static_cast<std::uint8_t>(m_length + taken);
    return *this;
  }
  BoundedString& append(char c) { return append(std::string_view(&c, 1)); }
  BoundedString& operator+=(std::string_view text) { return append(text); }

  std::string_view view() const { return {m_chars, m_length}; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return m_length; }
  bool empty() const { return m_length == 0; }
  char operator[](std::size_t i) const { return m_chars[i]; }
  char& operator[](std::size_t i) { return m_chars[i]; }
  void clear() { m_length = 0; }
  // Cuts the text to its first `length` characters (no effect when it is shorter).
  void truncate(std::size_t length) {
    if (length < m_length) m_length = static_cast<std::uint8_t>(length);
  }

  friend bool operator==(const BoundedString& a, const BoundedString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const BoundedString& a, std::string_view b) { return a.view() == b; }

 private:
  std::uint8_t m_length = 0;
  char m_chars[N];
};

// Paths, names and settings texts.
using Text250 = BoundedString<250>;
// Texts built for display: captions, status bar, menu items.
using Text255 = BoundedString<255>;

}  // namespace quillonet
