#include "core/unicode_words.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ascii_token_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillonet {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The characters that join words into one token ("debian.org", "check_output",
// "read-only", "jane.doe@example.com", "https://debian.org"), and the apostrophes that
// Unicode's boundaries keep inside a word ("l'été", "don't"), whose parts are words too.
bool joinsWords(UChar32 c) {
  return c == '.' || c == '_' || c == '-' || c == '@' || c == ':' || c == '/';
}
// How strongly a character joins the parts of a token: 0 for '@', ':' and '/' (an
// address, a URL), 1 for '.', 2 for '_', '-' and the apostrophes; -1 for any other.
constexpr int kJoinerLevels = 3;
constexpr int joinerLevel(UChar32 c) {
  if (c == '@' || c == ':' || c == '/') return 0;
  if (c == '.') return 1;
  if (c == '_' || c == '-' || c == '\'' || c == 0x2019) return 2;
  return -1;
}
constexpr std::array<signed char, 128> kAsciiJoinerLevels = [] {
  std::array<signed char, 128> levels{};
  for (int c = 0; c < 128; ++c) levels[c] = static_cast<signed char>(joinerLevel(c));
  return levels;
}();
// The same with kJoinerLevels for a byte that joins nothing, to take the least of.
constexpr std::array<signed char, 128> kAsciiTokenLevels = [] {
  std::array<signed char, 128> levels{};
  for (int c = 0; c < 128; ++c)
    levels[c] = static_cast<signed char>(joinerLevel(c) < 0 ? kJoinerLevels : joinerLevel(c));
  return levels;
}();
// The joiners below this level hold their token whole, with its parts: an address, a
// URL, a path, a dotted name or number. A token joined by '_', '-' or an apostrophe alone
// (an identifier, "read-only", "don't") is held by its parts alone, which a query then
// asks for together: on the kernel's tree holding them whole would add 3.3 million
// distinct words (68 % of the dictionary) and a third more rows.
constexpr int kWholeLevels = 2;
bool heldWhole(int strongestJoiner) {
  return strongestJoiner < kWholeLevels || strongestJoiner == kJoinerLevels;
}

// What the ASCII rules need to know of a byte, one table look-up per byte.
enum AsciiRole : unsigned char {
  kLetter = 1,         // a letter of the boundaries: a-z, A-Z and '@' (ICU's root rules
                       // count it among them, so that an address stays together)
  kDigit = 2,          // 0-9
  kWordByte = 4,       // a letter, a digit or '_', which joins them
  kBlank = 8,          // a byte at which the boundaries always break, joining no token
  kAlphanumeric = 32,  // a letter or a digit of a word
};
constexpr std::array<unsigned char, 256> kAsciiRoles = [] {
  std::array<unsigned char, 256> roles{};
  for (int c = 'a'; c <= 'z'; ++c)
    roles[c] = roles[c - 'a' + 'A'] = kLetter | kWordByte | kAlphanumeric;
  for (int c = '0'; c <= '9'; ++c) roles[c] = kDigit | kWordByte | kAlphanumeric;
  roles['@'] = kLetter | kWordByte;
  roles['_'] = kWordByte;
  for (const unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) roles[c] = kBlank;
  return roles;
}();
bool hasRole(char c, unsigned char role) {
  return (kAsciiRoles[static_cast<unsigned char>(c)] & role) != 0;
}
bool isAsciiBlank(char c) { return hasRole(c, kBlank); }
bool isAsciiLetter(char c) { return hasRole(c, kLetter); }
bool isAsciiDigit(char c) { return hasRole(c, kDigit); }
bool isAsciiWordByte(char c) { return hasRole(c, kWordByte); }

// The first byte from `at` on that is not ASCII, eight at a time; the text's size for none.
std::size_t firstNonAscii(std::string_view text, std::size_t at) {
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, text.data() + at, sizeof eight);
    if ((eight & 0x8080808080808080ULL) != 0) break;
  }
  for (; at < text.size(); ++at)
    if (static_cast<unsigned char>(text[at]) >= 0x80) return at;
  return text.size();
}

// Whether `middle` joins the bytes either side of it into one word segment: '.' and the
// apostrophe between letters, those and ',' ';' between digits (ICU's root rules keep
// ':' out).
bool joinsAcross(char before, char middle, char after) {
  if (isAsciiLetter(before) && isAsciiLetter(after)) return middle == '.' || middle == '\'';
  if (isAsciiDigit(before) && isAsciiDigit(after))
    return middle == '.' || middle == '\'' || middle == ',' || middle == ';';
  return false;
}

// The 16 ASCII bytes at `from` with A-Z written as a-z, to `to`.
[[gnu::always_inline]] inline void lowerHalf(const char* from, char* to) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i upper = _mm_cmplt_epi8(_mm_sub_epi8(v, _mm_set1_epi8('A')), _mm_set1_epi8(26));
  // Bytes below 'A' wrap to 191..255, negative as signed bytes: below 26 as well, unless
  // masked by the compare of v itself.
  const __m128i letter = _mm_and_si128(upper, _mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_add_epi8(v, _mm_and_si128(letter, _mm_set1_epi8(0x20))));
#else
  for (int i = 0; i < 16; ++i) {
    const char c = from[i];
    to[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
#endif
}

bool holdsLetterOrDigit(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, text.size(), c);
    if (c >= 0 && (u_isalnum(c) || u_charType(c) == U_NON_SPACING_MARK ||
                   u_charType(c) == U_COMBINING_SPACING_MARK))
      return true;
  }
  return false;
}

// Scripts written without spaces whose characters are held alone and in pairs.
bool isPairedScript(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
}

// Scripts written without spaces that Unicode's boundaries split by a dictionary: their
// words may be of one or two characters.
bool isDictionaryScript(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  return script == USCRIPT_THAI || script == USCRIPT_LAO || script == USCRIPT_KHMER ||
         script == USCRIPT_MYANMAR;
}

// The first `count` code points of `text`.
void keepCodePoints(icu::UnicodeString& text, std::size_t count) {
  const std::int32_t end = text.moveIndex32(0, static_cast<std::int32_t>(count));
  text.truncate(end);
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

bool isWidthForm(UChar32 c) {
  const auto type =
      static_cast<UDecompositionType>(u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE));
  return type == U_DT_WIDE || type == U_DT_NARROW;
}

// Fullwidth and halfwidth forms become the letters they stand for. A text without any
// (nearly all) is left as it is, without a copy.
void foldWidths(icu::UnicodeString& text, const icu::Normalizer2& nfkc) {
  std::int32_t first = 0;
  while (first < text.length() && !isWidthForm(text.char32At(first)))
    first += U16_LENGTH(text.char32At(first));
  if (first == text.length()) return;
  icu::UnicodeString out(text, 0, first);
  for (std::int32_t i = first; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (isWidthForm(c)) {
      UErrorCode status = U_ZERO_ERROR;
      out.append(nfkc.normalize(icu::UnicodeString(c), status));
    } else {
      out.append(c);
    }
  }
  text = out;
}

struct Normalizers {
  const icu::Normalizer2* nfc = nullptr;
  const icu::Normalizer2* nfd = nullptr;
  const icu::Normalizer2* nfkc = nullptr;
  Normalizers() {
    UErrorCode status = U_ZERO_ERROR;
    nfc = icu::Normalizer2::getNFCInstance(status);
    nfd = icu::Normalizer2::getNFDInstance(status);
    nfkc = icu::Normalizer2::getNFKCInstance(status);
  }
};

const Normalizers& normalizers() {
  // ICU's own instances, made once and never changed.
  static const Normalizers instances;
  return instances;
}

// The text NFC normalised: a text that ICU's quick check finds normal is taken as it is.
icu::UnicodeString normalized(icu::UnicodeString text, const icu::Normalizer2& nfc,
                              UErrorCode& status) {
  if (nfc.quickCheck(text, status) == UNORM_YES && U_SUCCESS(status)) return text;
  status = U_ZERO_ERROR;
  return nfc.normalize(text, status);
}

// The folded form of an NFC text of at most 30 code points, into `out`.
void foldNormalized(icu::UnicodeString& text, std::string& out) {
  const Normalizers& n = normalizers();
  text.foldCase(U_FOLD_CASE_DEFAULT);
  foldWidths(text, *n.nfkc);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString folded = normalized(text, *n.nfc, status);
  if (U_FAILURE(status)) folded = text;
  keepCodePoints(folded, kUnicodeWordMax);
  out.clear();
  folded.toUTF8String(out);
}

std::string foldNormalized(icu::UnicodeString text) {
  std::string out;
  foldNormalized(text, out);
  return out;
}

}  // namespace

std::string foldUnicodeWord(std::string_view utf8) {
  if (isAscii(utf8)) {
    std::string out(utf8.substr(0, kUnicodeWordMax));
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text =
      normalizers().nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                       utf8.data(), static_cast<std::int32_t>(utf8.size()))),
                                   status);
  keepCodePoints(text, kUnicodeWordMax);
  return foldNormalized(text);
}

std::string withoutMarks(std::string_view folded) {
  if (isAscii(folded)) return std::string(folded);
  const Normalizers& n = normalizers();
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString decomposed =
      n.nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(
                           folded.data(), static_cast<std::int32_t>(folded.size()))),
                       status);
  icu::UnicodeString bare;
  UScriptCode baseScript = USCRIPT_COMMON;
  bool latin = false;
  for (std::int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK &&
        (baseScript == USCRIPT_LATIN || baseScript == USCRIPT_GREEK ||
         baseScript == USCRIPT_CYRILLIC))
      continue;
    UErrorCode scriptStatus = U_ZERO_ERROR;
    baseScript = uscript_getScript(c, &scriptStatus);
    latin = latin || (c >= 0x80 && baseScript == USCRIPT_LATIN);
    bare.append(c);
  }
  if (latin) {
    // Letters with a stroke (ł, ø, đ), ligatures (æ, œ) and the dotless i have no marks
    // to drop; ICU's Latin-ASCII transliteration writes them as plain letters.
    thread_local const std::unique_ptr<icu::Transliterator> latinAscii = [] {
      UErrorCode createStatus = U_ZERO_ERROR;
      std::unique_ptr<icu::Transliterator> made(
          icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, createStatus));
      if (U_FAILURE(createStatus)) made.reset();
      return made;
    }();
    if (latinAscii) latinAscii->transliterate(bare);
  }
  status = U_ZERO_ERROR;
  icu::UnicodeString composed = n.nfc->normalize(bare, status);
  if (U_FAILURE(status)) composed = bare;
  keepCodePoints(composed, kUnicodeWordMax);
  return toUtf8(composed);
}

bool matchesUnicodeQueryWord(std::string_view query, std::string_view word) {
  const bool prefix = !query.empty() && query.back() == '*';
  if (prefix) query.remove_suffix(1);
  const auto matches = [&](std::string_view candidate) {
    return prefix ? candidate.substr(0, query.size()) == query : candidate == query;
  };
  if (matches(word)) return true;
  if (isAscii(word) || withoutMarks(query) != query) return false;
  return matches(withoutMarks(word));
}

class UnicodeWordSplitter::Impl {
 public:
  explicit Impl(Use use) : m_use(use) {
    UErrorCode status = U_ZERO_ERROR;
    m_breaks.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) m_breaks.reset();
  }

  void split(std::string_view text, const Visit& visit) {
    if (!m_breaks || text.empty()) return;
    m_text = text;
    m_visit = &visit;
    // The text goes piece by piece, a piece being a run of bytes between blanks, at which
    // Unicode's boundaries always break and no token goes on. A piece of ASCII is split
    // by the ASCII rules, which give what ICU gives; a run of pieces that hold other
    // characters goes to ICU whole, from the blank before it (which may take the marks
    // that follow it, as in the whole text).
    const std::size_t n = text.size();
    std::size_t at = 0;
    while (at < n) {
      const std::size_t other = firstNonAscii(text, at);
      if (other == n) {
        splitAsciiRuns(at, n);
        break;
      }
      // The ASCII up to the blank before the piece that holds the other byte.
      std::size_t pieceBegin = other;
      while (pieceBegin > at && !isAsciiBlank(text[pieceBegin - 1])) --pieceBegin;
      if (pieceBegin > at) splitAsciiRuns(at, pieceBegin);
      std::size_t end = pieceFrom(pieceBegin).end;
      for (Piece next = pieceFrom(end); next.begin < n && !next.ascii; next = pieceFrom(end))
        end = next.end;
      splitWithIcu(pieceBegin > 0 ? pieceBegin - 1 : 0, end);
      at = end;
    }
  }

  void splitThroughIcu(std::string_view text, const Visit& visit) {
    if (!m_breaks || text.empty()) return;
    m_text = text;
    m_visit = &visit;
    splitWithIcu(0, text.size());
  }

 private:
  struct Piece {
    std::size_t begin;
    std::size_t end;
    bool ascii;
  };

  // The piece after the blanks from `at` on (begin at the text's end when none).
  Piece pieceFrom(std::size_t at) const {
    const std::size_t n = m_text.size();
    while (at < n && isAsciiBlank(m_text[at])) ++at;
    Piece piece{at, at, true};
    for (; piece.end < n && !isAsciiBlank(m_text[piece.end]); ++piece.end)
      if (static_cast<unsigned char>(m_text[piece.end]) >= 0x80) piece.ascii = false;
    return piece;
  }

  // The bytes begin..end-1 of the text through ICU's word boundaries.
  void splitWithIcu(std::size_t begin, std::size_t end) {
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, m_text.data() + begin,
                                  static_cast<std::int64_t>(end - begin), &status);
    if (U_FAILURE(status)) return;
    m_breaks->setText(utext, status);
    if (U_SUCCESS(status)) walk(begin);
    utext_close(utext);
    // The iterator keeps no pointer into a text that is gone.
    m_breaks->setText(icu::UnicodeString());
  }

  // ASCII (blanks among its other bytes) by its runs of bytes that may make a token: no
  // token goes on across a byte of none. A run of letters and digits is one word as it
  // stands, and so is each run of them between the '_' of a run that holds no other
  // joiner (an identifier is held by its parts alone); every other run goes through
  // the ASCII rules of splitAscii.
  void splitAsciiRuns(std::size_t begin, std::size_t end) {
    forEachAsciiTokenRun(
        m_text, begin, end,
        [this](std::size_t runBegin, std::size_t runEnd, AsciiRun kind, const AsciiRunBits& bits) {
          if (kind == AsciiRun::kAlphanumeric) {
            emitAlphanumeric(runBegin, runEnd);
          } else if (bits.known) {
            splitRunByBits(runBegin, kind, bits);
          } else if (kind == AsciiRun::kUnderscored) {
            emitUnderscored(runBegin, runEnd);
          } else {
            splitJoinedAscii(runBegin, runEnd);
          }
        });
  }

  // splitJoinedAscii and emitUnderscored for a run whose bytes are known as bits.
  void splitRunByBits(std::size_t begin, AsciiRun kind, const AsciiRunBits& bits) {
    std::uint64_t letters = bits.alphanumeric;
    if (kind == AsciiRun::kJoined) {
      const std::uint64_t words = bits.alphanumeric | bits.underscore | bits.atSign;
      if (words == 0) return;
      const auto first = static_cast<std::size_t>(std::countr_zero(words));
      const auto last = static_cast<std::size_t>(63 - std::countl_zero(words));
      const std::uint64_t inside = ascii_token_runs_detail::bits(first, last + 1);
      if ((bits.other & inside) != 0) {
        splitAscii(begin + first, begin + last + 1);
        return;
      }
      letters &= inside;
    }
    // The runs of letters and digits, between the '_'.
    while (letters != 0) {
      const auto at = static_cast<std::size_t>(std::countr_zero(letters));
      const auto length = static_cast<std::size_t>(std::countr_one(letters >> at));
      emitAlphanumeric(begin + at, begin + at + length);
      letters &= ~ascii_token_runs_detail::bits(at, at + length);
    }
  }

  void splitJoinedAscii(std::size_t begin, std::size_t end) {
    // Bytes before the first word byte and after the last join nothing ("end." "x,").
    while (begin < end && !isAsciiWordByte(m_text[begin])) ++begin;
    while (end > begin && !isAsciiWordByte(m_text[end - 1])) --end;
    bool underscore = false;
    for (std::size_t i = begin; i < end; ++i) {
      if (hasRole(m_text[i], kAlphanumeric)) continue;
      if (m_text[i] != '_') {
        splitAscii(begin, end);
        return;
      }
      underscore = true;
    }
    if (underscore) {
      emitUnderscored(begin, end);
    } else if (begin < end) {
      emitAlphanumeric(begin, end);
    }
  }

  // The parts between the '_' of letters, digits and '_'.
  void emitUnderscored(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end;) {
      if (m_text[i] == '_') {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < end && m_text[j] != '_') ++j;
      emitAlphanumeric(i, j);
      i = j;
    }
  }

  // The word of the letters and digits begin..end-1, folded 16 bytes at a time into the
  // buffer, whose 32 bytes the key is then read from as they were written.
  void emitAlphanumeric(std::size_t begin, std::size_t end) {
    const bool tooShort = end - begin < kUnicodeWordMin;
    if (tooShort && m_use != Use::kQuery) return;
    const std::size_t length = std::min(end - begin, kUnicodeWordMax);
    char* folded = m_asciiFolded.data();
    const char* raw = m_text.data() + begin;
    if (m_text.size() - begin < m_asciiFolded.size()) {
      // Near the text's end: its bytes first, so that whole lanes can be read.
      std::memcpy(folded, raw, length);
      raw = folded;
    }
    for (std::size_t half = 0; half < m_asciiFolded.size(); half += 16)
      lowerHalf(raw + half, folded + half);
    give(std::string_view(folded, length), begin, end, false, tooShort, /*ascii=*/true);
  }

  // ASCII (blanks among its other bytes), split as ICU splits it: a word segment is a run of
  // letters ('@' among them), digits and '_' that goes on across a '.' or an
  // apostrophe between two letters, and across a '.', an apostrophe, ',' or ';' between
  // two digits; a lone '_' is none. Runs of other bytes are handed on together, which
  // the walk takes as it takes them one by one.
  void splitAscii(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end;) {
      std::size_t j = i + 1;
      if (!isAsciiWordByte(m_text[i])) {
        while (j < end && !isAsciiWordByte(m_text[j])) ++j;
        addOtherSegment(i, j);
        i = j;
        continue;
      }
      // The strongest joiner of the segment ('_', '@', or the '.' or apostrophe it goes
      // on across), which spares endToken a second look at the token's bytes.
      int strongest = asciiTokenLevel(m_text[i]);
      for (;;) {
        if (j < end && isAsciiWordByte(m_text[j])) {
          strongest = std::min(strongest, asciiTokenLevel(m_text[j]));
          ++j;
        } else if (j + 1 < end && joinsAcross(m_text[j - 1], m_text[j], m_text[j + 1])) {
          // The byte after may be '@', a letter of the boundaries.
          strongest =
              std::min({strongest, asciiTokenLevel(m_text[j]), asciiTokenLevel(m_text[j + 1])});
          j += 2;
        } else {
          break;
        }
      }
      if (j - i == 1 && m_text[i] == '_') {
        addOtherSegment(i, j);
      } else {
        addWordSegment(i, j, strongest);
      }
      i = j;
    }
    endToken();
  }

  void walk(std::size_t base) {
    std::int32_t start = m_breaks->first();
    for (std::int32_t end = m_breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = m_breaks->next()) {
      const std::int32_t rule = m_breaks->getRuleStatus();
      const std::size_t begin = base + static_cast<std::size_t>(start);
      const std::size_t stop = base + static_cast<std::size_t>(end);
      if (rule >= UBRK_WORD_KANA && rule < UBRK_WORD_IDEO_LIMIT) {
        endToken();
        addPaired(begin, stop);
      } else if (rule >= UBRK_WORD_NUMBER && rule < UBRK_WORD_IDEO_LIMIT) {
        endPaired();
        addWordSegment(begin, stop);
      } else {
        endPaired();
        addOtherSegment(begin, stop);
      }
    }
    endToken();
    endPaired();
  }

  // A segment of letters or digits: it goes on the token in progress when only joining
  // characters stand between them.
  // `strongest`: the level of the segment's strongest joiner, when it is known.
  void addWordSegment(std::size_t begin, std::size_t end, int strongest = kLevelUnknown) {
    if (m_tokenActive && m_joinerRun && begin == m_joinerEnd) {
      m_tokenEnd = end;
      m_tokenStrongest = m_tokenStrongest == kLevelUnknown || strongest == kLevelUnknown
                             ? kLevelUnknown
                             : std::min({m_tokenStrongest, m_joinerLevel, strongest});
    } else {
      endToken();
      m_tokenActive = true;
      m_tokenBegin = begin;
      m_tokenEnd = end;
      m_tokenStrongest = strongest;
    }
    m_joinerRun = false;
  }

  void addOtherSegment(std::size_t begin, std::size_t end) {
    if (!m_tokenActive) return;
    const bool followsToken = begin == (m_joinerRun ? m_joinerEnd : m_tokenEnd);
    if (followsToken && onlyJoiners(begin, end)) {
      int level = m_joinerRun ? m_joinerLevel : kJoinerLevels;
      for (std::size_t i = begin; i < end; ++i) level = std::min(level, asciiTokenLevel(m_text[i]));
      m_joinerLevel = level;
      m_joinerRun = true;
      m_joinerEnd = end;
      return;
    }
    endToken();
  }

  static constexpr int kLevelUnknown = -1;

  // The joiner level of an ASCII byte, kJoinerLevels for none.
  static int asciiTokenLevel(char c) { return kAsciiTokenLevels[static_cast<unsigned char>(c)]; }

  bool onlyJoiners(std::size_t begin, std::size_t end) const {
    for (std::size_t i = begin; i < end; ++i)
      if (!joinsWords(static_cast<unsigned char>(m_text[i]))) return false;
    return true;
  }

  void endToken() {
    if (!m_tokenActive) return;
    m_tokenActive = false;
    m_joinerRun = false;
    std::size_t begin = m_tokenBegin;
    std::size_t end = m_tokenEnd;
    int strongest =
        m_tokenStrongest == kLevelUnknown ? strongestJoiner(begin, end) : m_tokenStrongest;
    if (trimJoiners(begin, end)) strongest = strongestJoiner(begin, end);
    if (begin == end) return;
    const bool whole = heldWhole(strongest);
    if (whole) emit(begin, end, false);
    if (strongest < kJoinerLevels) emitParts(begin, end, strongest, whole);
  }

  // Joiners at either end of a token or a part join nothing there: "VGL:-13.8v" has the
  // part "13.8v", "1:.asciz" the part "asciz", "@param" is "param". The same in the
  // text and in a query, so that a part is found as it is typed. Whether any were there.
  bool trimJoiners(std::size_t& begin, std::size_t& end) const {
    const std::size_t before = end - begin;
    while (begin < end && joinsWords(static_cast<unsigned char>(m_text[begin]))) ++begin;
    while (end > begin && joinsWords(static_cast<unsigned char>(m_text[end - 1]))) --end;
    return end - begin != before;
  }

  // The parts of a token between its joiners of `level`, the strongest in it, each
  // given when it is held whole and then split by the weaker ones: "jane.doe@example.com"
  // gives "jane.doe", "jane", "doe", "example.com", "example", "com". A part is a part
  // (UnicodeWord::part) of the word held whole around it; without one it stands alone.
  void emitParts(std::size_t begin, std::size_t end, int level, bool insideWhole) {
    std::size_t partBegin = begin;
    // The strongest of the weaker joiners in the part so far.
    int strongest = kJoinerLevels;
    for (std::size_t i = begin; i <= end;) {
      const std::size_t at = i;
      if (at < end) {
        const int joiner = levelOfNext(i, end);
        if (joiner != level) {
          if (joiner >= 0 && joiner < strongest) strongest = joiner;
          continue;
        }
      }
      std::size_t partEnd = at;
      if (trimJoiners(partBegin, partEnd)) strongest = strongestJoiner(partBegin, partEnd);
      if (partEnd > partBegin) {
        const bool whole = heldWhole(strongest);
        if (whole) emit(partBegin, partEnd, insideWhole);
        if (strongest < kJoinerLevels)
          emitParts(partBegin, partEnd, strongest, insideWhole || whole);
      }
      if (at == end) break;
      partBegin = i;
      strongest = kJoinerLevels;
    }
  }

  // The level of the strongest joiner in the bytes begin..end-1; kJoinerLevels for none.
  int strongestJoiner(std::size_t begin, std::size_t end) const {
    int strongest = kJoinerLevels;
    for (std::size_t i = begin; i < end && strongest > 0;) {
      const int level = levelOfNext(i, end);
      if (level >= 0 && level < strongest) strongest = level;
    }
    return strongest;
  }

  // The joiner level (joinerLevel) of the character at `i`, which moves past it.
  [[gnu::always_inline]] int levelOfNext(std::size_t& i, std::size_t end) const {
    const auto b = static_cast<unsigned char>(m_text[i]);
    if (b < 0x80) {
      ++i;
      return kAsciiJoinerLevels[b];
    }
    UChar32 c;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(m_text.data()), i, end, c);
    return joinerLevel(c);
  }

  // One word of the text bytes begin..end-1, when it holds enough characters.
  void emit(std::size_t begin, std::size_t end, bool part) {
    const std::string_view raw = m_text.substr(begin, end - begin);
    if (emitAscii(raw, begin, end, part)) return;
    if (!holdsLetterOrDigit(raw)) return;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = normalized(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                             raw.data(), static_cast<std::int32_t>(raw.size()))),
                                         *normalizers().nfc, status);
    if (U_FAILURE(status)) return;
    const bool tooShort = text.countChar32() < static_cast<std::int32_t>(kUnicodeWordMin) &&
                          !isDictionaryScript(text.char32At(0));
    keepCodePoints(text, kUnicodeWordMax);
    foldNormalized(text, m_folded);
    give(m_folded, begin, end, part, tooShort);
  }

  // emit for a word of ASCII, folded in one pass over it; false when it is not ASCII.
  bool emitAscii(std::string_view raw, std::size_t begin, std::size_t end, bool part) {
    const std::size_t length = std::min(raw.size(), kUnicodeWordMax);
    bool alphanumeric = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (static_cast<unsigned char>(c) >= 0x80) return false;
      alphanumeric = alphanumeric || hasRole(c, kAlphanumeric);
      if (i < length)
        m_asciiFolded[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    // Unicode's boundaries keep a run of '_' together; a word holds a letter or a digit.
    if (alphanumeric)
      give(std::string_view(m_asciiFolded.data(), length), begin, end, part,
           raw.size() < kUnicodeWordMin, /*ascii=*/true);
    return true;
  }

  void give(std::string_view folded, std::size_t begin, std::size_t end, bool part = false,
            bool tooShort = false, bool ascii = false) {
    if (folded.empty() || (tooShort && m_use != Use::kQuery)) return;
    (*m_visit)(UnicodeWord{folded, begin, end, part, tooShort, ascii});
  }

  // The characters of a run of Han, Hiragana or Katakana, one by one.
  void addPaired(std::size_t begin, std::size_t end) {
    if (m_pairedActive && begin != m_pairedEnd) endPaired();
    for (std::size_t i = begin; i < end;) {
      const std::size_t at = i;
      UChar32 c;
      U8_NEXT(reinterpret_cast<const std::uint8_t*>(m_text.data()), i, end, c);
      if (c < 0 || (!isPairedScript(c) && u_charType(c) == U_NON_SPACING_MARK)) {
        // A mark (the sound marks of kana) stays with the character before it.
        if (c >= 0 && !m_paired.empty()) m_paired.back().second = i;
        continue;
      }
      m_paired.emplace_back(at, i);
      m_pairedActive = true;
      m_pairedEnd = i;
      // Each character is given as it comes, with the one before it: memory stays
      // bounded however long the run.
      givePairs();
    }
    m_pairedEnd = end;
  }

  void givePairs() {
    const std::size_t n = m_paired.size();
    if (m_use == Use::kDocument) emitCharacters(m_paired[n - 1].first, m_paired[n - 1].second);
    if (n >= 2) {
      emitCharacters(m_paired[n - 2].first, m_paired[n - 1].second);
      m_paired.erase(m_paired.begin());
      m_pairGiven = true;
    }
  }

  void endPaired() {
    if (!m_pairedActive) return;
    // A query of one such character asks for it alone.
    if (m_use == Use::kQuery && !m_pairGiven && m_paired.size() == 1)
      emitCharacters(m_paired[0].first, m_paired[0].second);
    m_paired.clear();
    m_pairedActive = false;
    m_pairGiven = false;
  }

  void emitCharacters(std::size_t begin, std::size_t end) {
    const std::string_view raw = m_text.substr(begin, end - begin);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = normalized(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                             raw.data(), static_cast<std::int32_t>(raw.size()))),
                                         *normalizers().nfc, status);
    if (U_FAILURE(status)) return;
    foldNormalized(text, m_folded);
    give(m_folded, begin, end);
  }

  Use m_use;
  std::unique_ptr<icu::BreakIterator> m_breaks;
  // The folded form of an ASCII word, handed on as a view, with the 2 bytes after its
  // longest that a key's whole lanes read.
  std::array<char, kUnicodeWordMax + 2> m_asciiFolded{};
  // The folded form of any other word, handed on as a view; its memory is kept.
  std::string m_folded;
  std::string_view m_text;
  const Visit* m_visit = nullptr;
  // The token in progress: its bytes, and the joining characters after it.
  bool m_tokenActive = false;
  // The level of the token's strongest joiner, kLevelUnknown until it is looked for.
  int m_tokenStrongest = kLevelUnknown;
  // The strongest joiner of the joining characters after the token.
  int m_joinerLevel = kJoinerLevels;
  std::size_t m_tokenBegin = 0;
  std::size_t m_tokenEnd = 0;
  bool m_joinerRun = false;
  std::size_t m_joinerEnd = 0;
  // The run of paired characters: the last one or two, as byte ranges.
  bool m_pairedActive = false;
  bool m_pairGiven = false;
  std::size_t m_pairedEnd = 0;
  std::vector<std::pair<std::size_t, std::size_t>> m_paired;
};

UnicodeWordSplitter::UnicodeWordSplitter(Use use) : m_impl(std::make_unique<Impl>(use)) {}
UnicodeWordSplitter::~UnicodeWordSplitter() = default;

void UnicodeWordSplitter::split(std::string_view text, const Visit& visit) {
  m_impl->split(text, visit);
}

void UnicodeWordSplitter::splitThroughIcu(std::string_view text, const Visit& visit) {
  m_impl->splitThroughIcu(text, visit);
}

}  // namespace quillonet
