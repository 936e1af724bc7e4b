// The rows of an index: a dictionary that holds each word once, and documents that keep
// where their rows begin, including documents without rows.
#include "state/index_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillonet {
namespace {

// Words get their numbers in the order they are first interned, from 0, so the loop index is the
// expected number. The factor 7919 spreads the digits, and the largest product, 49,999 * 7919 =
// 395,942,081, still fits an int.
TEST(WordDictionary, HoldsEachWordOnceAndFindsItAfterEveryGrowth) {
  WordDictionary dictionary;
  EXPECT_EQ(dictionary.find("ANY"), WordDictionary::kNone);
  for (int i = 0; i < 50'000; ++i) {
    const std::string word = "W" + std::to_string(i * 7919);
    ASSERT_EQ(dictionary.intern(word), static_cast<std::uint32_t>(i));
    ASSERT_EQ(dictionary.intern(word), static_cast<std::uint32_t>(i)) << "held once";
  }
  EXPECT_EQ(dictionary.size(), 50'000u);
  // Looked up only after the last insertion, so an early word such as "W0" must have kept its
  // number and its characters through all the growth.
  for (int i = 0; i < 50'000; i += 997) {
    const std::string word = "W" + std::to_string(i * 7919);
    EXPECT_EQ(dictionary.find(word), static_cast<std::uint32_t>(i));
    EXPECT_EQ(dictionary.word(static_cast<std::uint32_t>(i)), word);
  }
  // The numbers in the words are multiples of 7919, so "W1" was not added. The empty word is
  // absent too until the next line interns it like another word.
  EXPECT_EQ(dictionary.find("W1"), WordDictionary::kNone);
  EXPECT_EQ(dictionary.find(""), WordDictionary::kNone);
  EXPECT_EQ(dictionary.word(dictionary.intern("")), "");
}

TEST(IndexTables, DocumentsWithoutRowsKeepTheirPlace) {
  // A file's rows: documents 1 and 4 have none, 2 and 3 share a word.
  IndexTables tables;
  ASSERT_TRUE(tables.appendLoadedEntry("ALPHA", 2));
  ASSERT_TRUE(tables.appendLoadedEntry("BETA", 2));
  ASSERT_TRUE(tables.appendLoadedEntry("ALPHA", 3));
  // Document 4 has no row to show that it exists, so the last document's number is passed here.
  ASSERT_TRUE(tables.finishLoadedRows(4));
  for (const char* path : {"/one", "/two", "/three", "/four"})
    ASSERT_TRUE(tables.appendLoadedPath(path));
  EXPECT_EQ(tables.entryCount(), 3);
  EXPECT_EQ(tables.documentCount(), 4);
  EXPECT_EQ(tables.dictionary().size(), 2u);
  // Each pair is a half-open range counted from 0, while entryDocument counts rows from 1: {0, 2}
  // is rows 1 and 2. A document without rows has an empty range where its rows would stand, {3, 3}
  // for document 4.
  const std::pair<std::int32_t, std::int32_t> rows[] = {{0, 0}, {0, 2}, {2, 3}, {3, 3}};
  for (std::int32_t d = 1; d <= 4; ++d) EXPECT_EQ(tables.documentRows(d), rows[d - 1]) << d;
  EXPECT_EQ(tables.entryDocument(1), 2);
  EXPECT_EQ(tables.entryDocument(2), 2);
  EXPECT_EQ(tables.entryDocument(3), 3);
  EXPECT_EQ(tables.entryWord(3), "ALPHA");
  EXPECT_EQ(tables.documentPath(1), "/one");
  EXPECT_EQ(tables.documentPath(4), "/four");

  // A build: the same rows in the same shape.
  IndexTables built;
  // appendEntry names no document: a row goes to the one registered last, so the order of these
  // calls decides the ranges.
  ASSERT_TRUE(built.registerDocument("/one"));
  ASSERT_TRUE(built.registerDocument("/two"));
  ASSERT_TRUE(built.appendEntry("ALPHA"));
  ASSERT_TRUE(built.appendEntry("BETA"));
  ASSERT_TRUE(built.registerDocument("/three"));
  ASSERT_TRUE(built.appendEntry("ALPHA"));
  ASSERT_TRUE(built.registerDocument("/four"));
  for (std::int32_t d = 1; d <= 4; ++d) {
    EXPECT_EQ(built.documentRows(d), tables.documentRows(d)) << d;
    EXPECT_EQ(built.documentPath(d), tables.documentPath(d)) << d;
  }
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(built.entryDocument(i), tables.entryDocument(i));
}

}  // namespace
}  // namespace quillonet
