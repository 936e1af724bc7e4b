// Words added to one dictionary by many threads at once: each held once, under one number
// that every thread is given, and found there afterwards as if interned on one thread.
#include "state/shared_word_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillonet {
namespace {

// Word k of the test: every thread adds all of them, each in its own order, in batches
// of every size up to a few hundred, so that the tables grow many times under the threads.
std::string wordNumber(std::size_t k) { return "W" + std::to_string(k * 7919) + "X"; }

TEST(SharedWordDictionary, EveryThreadGetsTheOneNumberOfEachWord) {
  constexpr std::size_t kWords = 40'000;
  constexpr std::size_t kThreads = 8;
  std::vector<std::string> words;
  for (std::size_t k = 0; k < kWords; ++k) words.push_back(wordNumber(k));
  WordDictionary dictionary;
  ASSERT_EQ(dictionary.intern("BEFORE"), 0u);
  std::vector<std::vector<std::uint32_t>> numbers(kThreads, std::vector<std::uint32_t>(kWords, 0));
  std::vector<char> failed(kThreads, 0);
  {
    SharedWordDictionary shared(dictionary);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        std::vector<std::string_view> batch;
        std::vector<std::uint32_t> hashes;
        std::vector<std::size_t> which;
        std::vector<std::uint32_t> got;
        // Thread t starts at its own place and goes forwards or backwards.
        for (std::size_t i = 0; i < kWords;) {
          const std::size_t size = 1 + (i * 31 + t * 17) % 300;
          batch.clear();
          hashes.clear();
          which.clear();
          for (std::size_t j = 0; j < size && i < kWords; ++j, ++i) {
            std::size_t k = (i + t * kWords / kThreads) % kWords;
            if (t % 2 == 1) k = kWords - 1 - k;
            which.push_back(k);
            batch.push_back(words[k]);
            hashes.push_back(WordDictionary::hashOf(words[k]));
          }
          got.assign(batch.size(), WordDictionary::kNone);
          if (!shared.intern(batch.data(), hashes.data(), batch.size(), got.data())) failed[t] = 1;
          for (std::size_t j = 0; j < which.size(); ++j) numbers[t][which[j]] = got[j];
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  for (std::size_t t = 0; t < kThreads; ++t) ASSERT_FALSE(failed[t]) << "thread " << t;
  ASSERT_EQ(dictionary.size(), kWords + 1) << "each word held once";
  std::vector<char> taken(kWords + 1, 0);
  taken[0] = 1;
  for (std::size_t k = 0; k < kWords; ++k) {
    const std::uint32_t number = numbers[0][k];
    for (std::size_t t = 1; t < kThreads; ++t)
      ASSERT_EQ(numbers[t][k], number) << "word " << words[k] << ", thread " << t;
    ASSERT_LE(number, kWords);
    ASSERT_FALSE(taken[number]) << "number " << number << " given twice";
    taken[number] = 1;
    ASSERT_EQ(dictionary.word(number), words[k]);
    ASSERT_EQ(dictionary.find(words[k]), number);
  }
  // The dictionary goes on as one that was never shared.
  EXPECT_EQ(dictionary.intern("BEFORE"), 0u);
  EXPECT_EQ(dictionary.find("W1X"), WordDictionary::kNone);
  EXPECT_EQ(dictionary.intern("AFTER"), kWords + 1);
  EXPECT_EQ(dictionary.find(words[123]), numbers[0][123]);
}

TEST(SharedWordDictionary, ADictionaryAddedToAgainAndAgainGrowsWithItsWords) {
  // As an update hands the dictionary of the index before to its build, each time with a
  // word or two more.
  WordDictionary dictionary;
  for (std::size_t k = 0; k < 1000; ++k) dictionary.intern(wordNumber(k));
  std::size_t slotsAfterTheFirst = 0;
  for (std::size_t round = 0; round < 8; ++round) {
    SharedWordDictionary shared(dictionary);
    const std::string word = "NEW" + std::to_string(round);
    const std::string_view words[] = {word};
    const std::uint32_t hashes[] = {WordDictionary::hashOf(word)};
    std::uint32_t number = 0;
    ASSERT_TRUE(shared.intern(words, hashes, 1, &number));
    EXPECT_EQ(number, 1000 + round);
    if (round == 0) slotsAfterTheFirst = dictionary.slotCount();
  }
  EXPECT_EQ(dictionary.size(), 1008U);
  EXPECT_EQ(dictionary.find("NEW7"), 1007U);
  // The room set aside the first time is there for the next words.
  EXPECT_EQ(dictionary.slotCount(), slotsAfterTheFirst);
}

TEST(SharedWordDictionary, TwoWordsOfOneHashAndLengthGetTwoNumbers) {
  // The first two six-letter words with one hash, found by going through AAAAAA, AAAAAB,
  // ... in order and keeping the first word of each hash: the 170,297th repeats one.
  const std::string_view words[] = {"AABIUH", "AAJRXW"};
  const std::uint32_t hashes[] = {WordDictionary::hashOf(words[0]),
                                  WordDictionary::hashOf(words[1])};
  ASSERT_EQ(hashes[0], hashes[1]);
  WordDictionary dictionary;
  std::uint32_t numbers[2] = {WordDictionary::kNone, WordDictionary::kNone};
  {
    SharedWordDictionary shared(dictionary);
    ASSERT_TRUE(shared.intern(words, hashes, 2, numbers));
  }
  EXPECT_NE(numbers[0], numbers[1]);
  EXPECT_EQ(dictionary.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dictionary.word(numbers[i]), words[i]);
    EXPECT_EQ(dictionary.find(words[i]), numbers[i]);
  }
}

}  // namespace
}  // namespace quillonet
