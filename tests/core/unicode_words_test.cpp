#include "core/unicode_words.h"

#include <gtest/gtest.h>

#include <string>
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
      {"subprocess.check_output",
       {"subprocess.check_output", "subprocess", "check_output", "check", "output"}},
      {"check_output read-only", {"check_output", "check", "output", "read-only", "read", "only"}},
      {"l'été", {"l'été", "été"}},
      // A full stop after a word is no joiner; a run of '_' is no word.
      {"the end. Next", {"the", "end", "next"}},
      {"___ __init__", {"__init__", "init"}},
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
