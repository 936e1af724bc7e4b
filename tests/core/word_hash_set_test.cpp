#include "core/word_hash_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace quillonet {
namespace {

bool linearContains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(WordHashSet, AnswersAsALinearSearchAcrossClears) {
  // A two-letter alphabet and short words give many repeats and many near-equal keys.
  std::mt19937 rng(20240501);
  std::uniform_int_distribution<int> length(0, 30);
  std::uniform_int_distribution<int> letter(0, 1);
  WordHashSet set(2000);
  for (int round = 0; round < 5; ++round) {
    // Early rounds hold few distinct words; the last ones fill the set.
    SCOPED_TRACE(round);
    set.clear();
    std::vector<std::string> reference;
    for (int draw = 0; draw < 20000 && reference.size() < set.maxWords(); ++draw) {
      std::string word(static_cast<std::size_t>(length(rng) % (6 * round + 8)), 'A');
      for (char& c : word) c = letter(rng) ? 'B' : 'A';
      const WordKey key = WordKey::of(word);
      ASSERT_EQ(set.contains(key, key.hash()), linearContains(reference, word)) << word;
      const bool added = set.insert(key, key.hash());
      ASSERT_EQ(added, !linearContains(reference, word)) << word;
      if (added) reference.push_back(word);
      ASSERT_EQ(set.size(), reference.size());
    }
    if (round == 4) {
      EXPECT_EQ(set.size(), set.maxWords());
    }
  }
}

TEST(WordHashSet, KeysDifferInLengthAndEveryByte) {
  WordHashSet set(8);
  const std::string zero("AB\0", 3);
  for (const std::string& w : {std::string("AB"), zero, std::string(30, 'Q'),
                               std::string(29, 'Q') + 'R', std::string("")}) {
    const WordKey key = WordKey::of(w);
    EXPECT_TRUE(set.insert(key, key.hash())) << w.size();
    EXPECT_EQ(key.view(), w);
  }
  EXPECT_EQ(set.size(), 5u);
  // A longer text is cut to 30 bytes: it is the same key as its first 30.
  const WordKey cut = WordKey::of(std::string(30, 'Q') + "extra");
  EXPECT_TRUE(set.contains(cut, cut.hash()));
  set.clear();
  EXPECT_EQ(set.size(), 0u);
  EXPECT_FALSE(set.contains(cut, cut.hash()));
}

}  // namespace
}  // namespace quillonet
