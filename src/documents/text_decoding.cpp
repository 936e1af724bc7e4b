/*
 * Tells a document's encoding from its first bytes and converts its text to code page 1252 or
 * UTF-8. Each converter copies runs of ASCII whole and decodes one character at a time between
 * them; a byte that fits no UTF-8 sequence is taken alone, so the loops move forward on damaged
 * input too. The appendAs functions take a whole text at once. Cp1252Decoder uses the same
 * converters for a text in pieces: it holds back a character cut by a piece's end and remembers
 * whether a byte-order mark may still come.
 */
#include "documents/text_decoding.h"

#include <cstdint>
#include <cstring>

#include "support/cp1252.h"
#include "support/utf8_sequence.h"

namespace quillonet::documents {
namespace {

constexpr char kBlank = ' ';
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The number of ASCII bytes from `p` on, counted eight at a time.
std::size_t asciiRun(const unsigned char* p, std::size_t size) {
  std::size_t n = 0;
  while (n + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, p + n, 8);
    // A set top bit in one of the eight bytes makes this nonzero, whatever the machine's byte
    // order; the loop below then finds which byte it was.
    if (word & kHighBits) break;
    n += 8;
  }
  while (n < size && p[n] < 0x80) ++n;
  return n;
}

char cp1252Byte(char32_t cp) {
  const int byte = unicodeToCp1252(cp);
  return byte < 0 ? kBlank : static_cast<char>(byte);
}

bool hasUtf8Mark(std::string_view text) {
  return text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF";
}

// The length of a UTF-8 character cut by the end of `text` (0 when none is): a lead
// byte among the last three whose sequence is right so far but incomplete.
std::size_t cutUtf8Tail(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // Three bytes back are enough: the longest sequence has four, and with all four present it is
  // not cut.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char b = p[size - back];
    if ((b & 0xC0) == 0x80) continue;
    std::size_t length = 0;
    char32_t cp = 0;
    // For a text ending in E2 82, the step back passes 82, a continuation byte, and finds the lead
    // E2 with one byte still to come, so the result is 2. A complete or malformed sequence gives 0
    // and stays in the piece.
    return decodeUtf8Sequence(p + size - back, back, length, cp) == Utf8Step::kCut ? back : 0;
  }
  return 0;
}

void appendUtf8(std::string_view text, bool atStart, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // Only a mark at the very start is skipped; the same three bytes further on are decoded as an
  // ordinary character.
  std::size_t pos = atStart && hasUtf8Mark(text) ? 3 : 0;
  while (pos < size) {
    const std::size_t run = asciiRun(p + pos, size - pos);
    out.append(text.data() + pos, run);
    pos += run;
    if (pos == size) break;
    std::size_t length = 0;
    char32_t cp = 0;
    if (decodeUtf8Sequence(p + pos, size - pos, length, cp) == Utf8Step::kCharacter) {
      // The 1252 letters of U+00A0..U+00FF are their own code; the rest needs a look-up.
      out += cp <= 0xFF && cp >= 0xA0 ? static_cast<char>(cp) : cp1252Byte(cp);
      pos += length;
    } else {
      // The byte is kept as it is, as if it were 1252 already, and decoding starts again at the
      // very next byte, which may begin a good sequence.
      out += static_cast<char>(p[pos]);
      ++pos;
    }
  }
}

// The number of bytes follows from the size of `cp`: U+20AC is below 0x10000 and becomes E2 82 AC.
// Surrogates are not checked for here; forEachUtf16Character() hands over only joined pairs.
void appendCodePoint(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Bytes as their 1252 characters, an ASCII run at a time.
void appendBytesAsUtf8(std::string_view text, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t run = asciiRun(p + pos, text.size() - pos);
    out.append(text.data() + pos, run);
    pos += run;
    // The run stopped at a byte of 0x80 or above, so exactly one byte is converted before the next
    // run is counted.
    if (pos < text.size()) appendCodePoint(cp1252ToUnicode(p[pos++]), out);
  }
}

void appendUtf8AsUtf8(std::string_view text, bool atStart, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t pos = atStart && hasUtf8Mark(text) ? 3 : 0;
  while (pos < size) {
    const std::size_t run = asciiRun(p + pos, size - pos);
    out.append(text.data() + pos, run);
    pos += run;
    if (pos == size) break;
    std::size_t length = 0;
    char32_t cp = 0;
    if (decodeUtf8Sequence(p + pos, size - pos, length, cp) == Utf8Step::kCharacter) {
      // A well-formed sequence is already the wanted output and is copied unchanged; decoding it
      // only proves it good and gives its length.
      out.append(text.data() + pos, length);
      pos += length;
    } else {
      // A stray byte E9 is read as U+00E9 and comes out as C3 A9, so the output stays UTF-8 where
      // the input was not.
      appendCodePoint(cp1252ToUnicode(p[pos]), out);
      ++pos;
    }
  }
}

// Hands each character of the UTF-16 `text` to `character`, and each unit of a broken
// surrogate pair to `broken`; a byte-order mark at its start is no character.
template <typename Character, typename Broken>
void forEachUtf16Character(std::string_view text, bool bigEndian, bool atStart, Character character,
                           Broken broken) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  // The division drops an odd last byte. unitAt() checks no bounds, so each index given to it has
  // to be below `units`.
  const std::size_t units = text.size() / 2;
  auto unitAt = [&](std::size_t i) -> char32_t {
    const unsigned first = p[2 * i];
    const unsigned second = p[2 * i + 1];
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
  };
  std::size_t i = 0;
  if (atStart && units > 0 && unitAt(0) == 0xFEFF) i = 1;
  for (; i < units; ++i) {
    const char32_t unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      if (unit <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low
        // half is then skipped, or it would be reported as broken.
        character(0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
        ++i;
      } else {
        // Only this unit is given up; the one after it is looked at afresh, so an ordinary
        // character behind a lone high surrogate is kept.
        broken();
      }
      continue;
    }
    character(unit);
  }
}

void appendUtf16AsUtf8(std::string_view text, bool bigEndian, bool atStart, std::string& out) {
  forEachUtf16Character(
      text, bigEndian, atStart, [&out](char32_t c) { appendCodePoint(c, out); },
      [&out] { out += kBlank; });
}

void appendUtf16(std::string_view text, bool bigEndian, bool atStart, std::string& out) {
  // Every character beyond U+FFFF is one that 1252 lacks; a pair is one blank.
  forEachUtf16Character(
      text, bigEndian, atStart, [&out](char32_t c) { out += c > 0xFFFF ? kBlank : cp1252Byte(c); },
      [&out] { out += kBlank; });
}

}  // namespace

TextEncoding detectEncoding(std::string_view head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t size = head.size();
  if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) return TextEncoding::kUtf16Le;
  if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) return TextEncoding::kUtf16Be;
  if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return TextEncoding::kUtf8;
  bool multiByte = false;
  std::size_t pos = 0;
  while (pos < size) {
    pos += asciiRun(p + pos, size - pos);
    if (pos == size) break;
    std::size_t length = 0;
    char32_t cp = 0;
    const Utf8Step step = decodeUtf8Sequence(p + pos, size - pos, length, cp);
    // A full-size sample may end inside a character, which says nothing against UTF-8. The cut
    // sequence does not count as one found, though: with nothing but ASCII before it the answer is
    // kBytes.
    if (step == Utf8Step::kCut && size >= kEncodingSampleSize) break;
    if (step != Utf8Step::kCharacter) return TextEncoding::kBytes;
    multiByte = true;
    pos += length;
  }
  // Pure ASCII and an empty head end here as kBytes.
  return multiByte ? TextEncoding::kUtf8 : TextEncoding::kBytes;
}

// Treats `text` as the start of a document and drops a mark there; text that arrives in pieces has
// to go through Cp1252Decoder instead.
void appendAsCp1252(std::string_view text, TextEncoding encoding, std::string& out) {
  switch (encoding) {
    case TextEncoding::kBytes:
      out.append(text);
      return;
    case TextEncoding::kUtf8:
      appendUtf8(text, true, out);
      return;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      appendUtf16(text, encoding == TextEncoding::kUtf16Be, true, out);
      return;
  }
}

void appendAsUtf8(std::string_view text, TextEncoding encoding, std::string& out) {
  switch (encoding) {
    case TextEncoding::kBytes:
      appendBytesAsUtf8(text, out);
      return;
    case TextEncoding::kUtf8:
      appendUtf8AsUtf8(text, true, out);
      return;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      appendUtf16AsUtf8(text, encoding == TextEncoding::kUtf16Be, true, out);
      return;
  }
}

void appendAs(TextTarget target, std::string_view text, TextEncoding encoding, std::string& out) {
  if (target == TextTarget::kUtf8) {
    appendAsUtf8(text, encoding, out);
  } else {
    appendAsCp1252(text, encoding, out);
  }
}

// The bytes from the returned count on have not been converted: the caller must put them before
// the next piece, or they are lost.
std::size_t Cp1252Decoder::convert(std::string_view text, bool last, std::string& out) {
  std::size_t used = text.size();
  const bool utf8 = m_target == TextTarget::kUtf8;
  switch (m_encoding) {
    case TextEncoding::kBytes:
      if (utf8) {
        appendBytesAsUtf8(text, out);
      } else {
        out.append(text);
      }
      break;
    case TextEncoding::kUtf8:
      // The mark is only dropped when the first piece holds all of it.
      if (m_atStart && !last && text.size() < 3) return 0;
      // In the last piece nothing more can complete a cut sequence, so it stays in and its bytes
      // are converted one by one.
      if (!last) used -= cutUtf8Tail(text);
      if (utf8) {
        appendUtf8AsUtf8(text.substr(0, used), m_atStart, out);
      } else {
        appendUtf8(text.substr(0, used), m_atStart, out);
      }
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      const bool bigEndian = m_encoding == TextEncoding::kUtf16Be;
      if (!last) {
        // Half a unit waits for the next piece; in the last piece it stays counted as used, and
        // the converter drops it.
        used -= used % 2;
        // A high surrogate at the end waits for its partner.
        if (used >= 2) {
          const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + used - 2;
          // The unit's high byte alone tells a high surrogate, D8 to DB. A little-endian piece of
          // five bytes whose second unit is D83D uses two bytes and leaves three: the pair's first
          // half and the odd byte.
          const unsigned high = bigEndian ? p[0] : p[1];
          if (high >= 0xD8 && high <= 0xDB) used -= 2;
        }
      }
      if (utf8) {
        appendUtf16AsUtf8(text.substr(0, used), bigEndian, m_atStart, out);
      } else {
        appendUtf16(text.substr(0, used), bigEndian, m_atStart, out);
      }
      break;
    }
  }
  // A piece too short to use leaves this set, so a mark split between pieces is still recognised
  // when its bytes come back joined.
  if (used > 0) m_atStart = false;
  return used;
}

std::string toCp1252(std::string_view text, TextEncoding encoding) {
  std::string out;
  // Enough for the whole result: a UTF-16 unit gives at most one 1252 byte, and UTF-8 or plain
  // bytes never grow.
  out.reserve(encoding == TextEncoding::kUtf16Le || encoding == TextEncoding::kUtf16Be
                  ? text.size() / 2
                  : text.size());
  appendAsCp1252(text, encoding, out);
  return out;
}

// A plain ASCII name gives false as well, since detectEncoding() calls it kBytes.
bool isMultiByteUtf8(std::string_view text) {
  // A name is never a full-size sample, so a sequence cut at its end makes it not UTF-8.
  return text.size() < kEncodingSampleSize && detectEncoding(text) == TextEncoding::kUtf8;
}

}  // namespace quillonet::documents
