#include "core/unicode_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet {
namespace {

std::vector<std::string> wordsOf(
    std::string_view text, UnicodeWordSplitter::Use use = UnicodeWordSplitter::Use::kDocument) {
  UnicodeWordSplitter splitter(use);
  std::vector<std::string> words;
  splitter.split(text, [&](const UnicodeWord& word) { words.emplace_back(word.folded); });
  return words;
}

using Words = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Words words;
};

TEST(UnicodeWordSplitter, SplitsAndFoldsTheWordsOfEveryScript) {
  const SplitCase cases[] = {
      {"Hello, World", {"hello", "world"}},
      {"España été Ünïcödé", {"españa", "été", "ünïcödé"}},
      // NFD in the text: the same word as NFC.
      {"Cafe\xCC\x81 au lait", {"café", "lait"}},
      {"STRASSE Straße GRÖSSE", {"strasse", "strasse", "grösse"}},
      {"ΣΟΦΟΣ σοφος", {"σοφοσ", "σοφοσ"}},
      {"İstanbul ıssız", {"i\xCC\x87stanbul", "ıssız"}},
      {"ядро Linux", {"ядро", "linux"}},
      {"ＡＢＣ", {"abc"}},
      // Emoji separate words.
      {"fox\xF0\x9F\xA6\x8Ajumps", {"fox", "jumps"}},
      // Joined tokens whole, then their parts of 3 or more characters.
      {"debian.org", {"debian.org", "debian", "org"}},
      {"os.path.join", {"os.path.join", "path", "join"}},
      {"3.11.2 192.168.10.20", {"3.11.2", "192.168.10.20", "192", "168"}},
      {"jane.doe@example.com",
       {"jane.doe@example.com", "jane.doe", "jane", "doe", "example.com", "example", "com"}},
      {"https://debian.org/doc",
       {"https://debian.org/doc", "https", "debian.org", "debian", "org", "doc"}},
      // A token, or a part, joined by '_', '-' or an apostrophe alone is held by its
      // parts alone.
      {"subprocess.check_output", {"subprocess.check_output", "subprocess", "check", "output"}},
      // Joiners at the ends of a token or a part join nothing there.
      {"VGL:-13.8v 1:.asciz @param", {"vgl:-13.8v", "vgl", "13.8v", "1:.asciz", "asciz", "param"}},
      {"check_output read-only", {"check", "output", "read", "only"}},
      {"l'été", {"été"}},
      // A full stop after a word is no joiner; a run of '_' is no word.
      {"the end. Next", {"the", "end", "next"}},
      {"___ __init__", {"init"}},
      // Han: each character alone, and with the one before it.
      {"内核的", {"内", "核", "内核", "的", "核的"}},
      {"東京 x", {"東", "京", "東京"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(wordsOf(c.text), c.words) << c.text;
}

TEST(UnicodeWordSplitter, AQueryAsksForThePairsOfHan) {
  EXPECT_EQ(wordsOf("内核的", UnicodeWordSplitter::Use::kQuery), (Words{"内核", "核的"}));
  EXPECT_EQ(wordsOf("核", UnicodeWordSplitter::Use::kQuery), (Words{"核"}));
}

TEST(UnicodeWordSplitter, NeverGivesAWordOfMoreThanThirtyCharacters) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "ж";
  text += " ";
  for (int i = 0; i < 1000; ++i) text += "e\xCC\x81";
  text += "\xFF\xFE abc\xC3";
  const Words words = wordsOf(text);
  ASSERT_EQ(words.size(), 3u);
  for (const std::string& word : words) {
    std::size_t codePoints = 0;
    for (char c : word) codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(codePoints, kUnicodeWordMax) << word;
  }
  EXPECT_EQ(words[2], "abc");
}

// Everything the splitter gives of a word, in order.
struct Given {
  std::string folded;
  std::size_t begin;
  std::size_t end;
  bool part;
  bool tooShort;
  bool operator==(const Given&) const = default;
};

std::vector<Given> givenBy(UnicodeWordSplitter& splitter, std::string_view text, bool icu) {
  std::vector<Given> words;
  const auto keep = [&](const UnicodeWord& w) {
    words.push_back({std::string(w.folded), w.begin, w.end, w.part, w.tooShort});
  };
  if (icu) {
    splitter.splitThroughIcu(text, keep);
  } else {
    splitter.split(text, keep);
  }
  return words;
}

// The ASCII rules give what ICU gives: on texts drawn from the bytes at which the rules
// differ (joiners, the middles of words and numbers, a lone '_', blanks and controls),
// and with letters of other scripts and marks after blanks, where ICU takes over.
TEST(UnicodeWordSplitter, TheAsciiRulesGiveWhatIcuGives) {
  const std::vector<std::string> alphabet = {
      "a",    "B",    "z",  "7",        "0",  "_",  ".",
      "'",    ",",    ";",  ":",        "-",  "@",  "/",
      " ",    "\t",   "\r", "\n",       "\v", "\f", "#",
      "\x01", "\x7F", "é",  "\xCC\x81", "ж",  "内", "\xF0\x9F\xA6\x8A",
      "\xFF"};
  const struct {
    const char* text;
  } fixed[] = {
      {"os.path.join 3.11.2 192.168.10.20 jane.doe@example.com https://debian.org/x_y"},
      {"a_.b a._b 1.a a.1 a:1 1:2 a'b 1'2 a;b 1;2 1,2 a,b _ __ -_-abc a_1 1_a _a_"},
      {"read-only check_output don't  ___  a..b x.y. .x"},
      {"caf\xC3\xA9.org \xCC\x81x abc \t\xCC\x81 q.\xC3\xA9 \xC3\xA9.q"},
  };
  UnicodeWordSplitter document(UnicodeWordSplitter::Use::kDocument);
  UnicodeWordSplitter query(UnicodeWordSplitter::Use::kQuery);
  std::vector<std::string> texts;
  for (const auto& f : fixed) texts.emplace_back(f.text);
  std::uint32_t state = 21;
  for (int t = 0; t < 3000; ++t) {
    std::string text;
    // Up to 150 bytes: runs that cross the 64-byte steps of the ASCII rules.
    const int length = 1 + t % 150;
    // Every fourth text of ASCII alone: the fast path over whole texts.
    const std::size_t letters = t % 4 == 0 ? 23 : alphabet.size();
    for (int i = 0; i < length; ++i) {
      state = state * 1664525u + 1013904223u;
      text += alphabet[(state >> 8) % letters];
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_EQ(givenBy(document, text, false), givenBy(document, text, true));
    ASSERT_EQ(givenBy(query, text, false), givenBy(query, text, true));
  }
}

struct MatchCase {
  const char* query;
  const char* word;
  bool matches;
};

TEST(UnicodeQueryWord, MatchesWithOrWithoutMarksOnlyWhenTheQueryHasNone) {
  const MatchCase cases[] = {
      {"cafe", "café", true},
      {"cafe", "cafe", true},
      {"café", "cafe", false},
      {"café", "café", true},
      {"espana", "españa", true},
      {"zrodlo", "źródło", true},
      {"istanbul", "i\xCC\x87stanbul", true},
      {"cafe*", "cafés", true},
      {"caf*", "cafe", true},
      {"café*", "cafes", false},
      {"ядро", "ядро", true},
      {"еж", "ёж", true},
      {"か", "が", false},
      {"cafe", "cafeteria", false},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(matchesUnicodeQueryWord(foldUnicodeWord(c.query), foldUnicodeWord(c.word)), c.matches)
        << c.query << " " << c.word;
}

}  // namespace
}  // namespace quillonet
