/*
 * Converts both ways through one table for the codes 128..159; the other codes equal their code
 * points. Towards UTF-8, each byte is mapped and encoded on its own. From UTF-8, the whole text is
 * checked first, then decoded again and mapped back, both passes going through decodeNext.
 */
#include "support/cp1252.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/utf8_sequence.h"

namespace quillonet {
namespace {

// The characters of the codes 128..159; every other code is its own code point.
constexpr std::array<char32_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128..135
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 136..143
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144..151
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 152..159
};

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

char32_t codePointOf(unsigned char b) {
  if (b >= 128 && b <= 159) return kHighControlRange[b - 128];
  return b;
}

// Every character of 1252 lies below U+10000: one to three bytes.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // The euro sign, for example: byte 128 is U+20AC, written as E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the sequence that starts at `pos` and moves `pos` past it. Gives kNoCodePoint
// for a malformed or cut sequence (then `pos` has moved by one byte).
char32_t decodeNext(std::string_view bytes, std::size_t& pos) {
  // Requires pos < bytes.size(); both loops test that before they call.
  const auto lead = static_cast<unsigned char>(bytes[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  if (decodeUtf8Sequence(reinterpret_cast<const unsigned char*>(bytes.data()) + pos,
                         bytes.size() - pos, length, cp) != Utf8Step::kCharacter) {
    ++pos;
    return kNoCodePoint;
  }
  pos += length;
  return cp;
}

}  // namespace

char32_t cp1252ToUnicode(unsigned char byte) { return codePointOf(byte); }

int unicodeToCp1252(char32_t character) {
  // U+0080..U+009F are left to the table: U+0081 is found there and gives 129, U+0080 is not and
  // gives -1.
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
    return static_cast<int>(character);
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == character) return static_cast<int>(128 + i);
  }
  return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (decodeNext(bytes, pos) == kNoCodePoint) return false;
  }
  return true;
}

std::string utf8ToCp1252(std::string_view utf8) {
  // A lone byte E9 is malformed and stays as it is, while C3 A9 becomes E9. Past this check,
  // decodeNext cannot give kNoCodePoint in the loop below.
  if (!isValidUtf8(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const int byte = unicodeToCp1252(decodeNext(utf8, pos));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace quillonet
