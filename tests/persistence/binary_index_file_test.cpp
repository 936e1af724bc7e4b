// The binary index file: what the large capacities save loads back to the same index,
// needs no image, and is refused by a loader of text files with its version message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/index_load_and_save.h"
#include "persistence/binary_index_fixture.h"
#include "persistence/index_file.h"
#include "persistence/index_image.h"
#include "persistence/text_file_access.h"

namespace quillonet {
namespace {

using testing::binaryFileOf;
using testing::HandIndex;
using testing::putIntoStore;
using testing::readFile;
using testing::snapshot;
using testing::TempDir;
using testing::TestProgram;

// Rows in the dictionary's order within each document, as a binary file gives them back.
const HandIndex kIndexes[] = {
    testing::threeDocuments(),
    {"", "", false, {}, {}},
    {"/only/empty", "", false, {}, {"/only/empty/a", "/only/empty/b"}},
    {"/d", "23:59", true, {{"", 1}, {"X", 1}, {"X", 3}}, {"/d/1", "/d/2 no words", "/d/3"}},
};

TEST(BinaryIndexFile, WhatTheLargeCapacitiesSaveLoadsBackTheSameWithoutAnImage) {
  for (const HandIndex& index : kIndexes) {
    SCOPED_TRACE(index.directory);
    TempDir dir;
    const std::string path = dir.file("index.qlx");
    TestProgram saved(StoreCapacities::large(), testing::kLarge);
    putIntoStore(index, saved.store);
    saved.store.dataModified = true;
    ASSERT_TRUE(saveIndexFile(saved.program, saved.views, path));
    EXPECT_FALSE(saved.store.dataModified);
    EXPECT_EQ(readFile(path).substr(0, 8), std::string("QLXB\r\n\x1a\n", 8));

    TestProgram loaded(StoreCapacities::large(), testing::kLarge);
    ASSERT_TRUE(loadIndexFile(loaded.program, loaded.views, path));
    EXPECT_TRUE(loaded.dialog.shown.empty());
    saved.store.dataModified = false;
    saved.store.indexPresent = true;
    EXPECT_EQ(snapshot(loaded.store), snapshot(saved.store));
    EXPECT_EQ(loaded.dailyRebuildDialog.time, index.time);
    EXPECT_EQ(loaded.dailyRebuildDialog.rebuildDaily, index.enabled);
    // Neither the save nor the load made an image of it.
    EXPECT_FALSE(std::filesystem::exists(IndexImage::imagePath(path)));
  }
}

// A binary file of the same index is far smaller than its text: the dictionary holds each
// word once, a document a few bits per word.
TEST(BinaryIndexFile, HoldsEachWordOnce) {
  HandIndex index{"/big", "", false, {}, {}};
  for (int d = 1; d <= 200; ++d) {
    index.paths.push_back("/big/document" + std::to_string(d));
    for (int w = 0; w < 50; ++w) index.entries.emplace_back("WORD" + std::to_string(w * 7), d);
  }
  TempDir dir;
  TestProgram t(StoreCapacities::large(), testing::kLarge);
  putIntoStore(index, t.store);
  ASSERT_TRUE(saveIndexFile(t.program, t.views, dir.file("binary.qlx")));
  ASSERT_TRUE(saveIndexFile(t.program, t.views, dir.file("text.qlx"), IndexFileFormat::Text));
  EXPECT_LT(readFile(dir.file("binary.qlx")).size() * 4, readFile(dir.file("text.qlx")).size());
}

// Words enough for the dictionary and the postings to be made in pieces on several
// threads, a few of them in every document and most in one: the pieces, joined in the
// file, load back as the index that was saved.
TEST(BinaryIndexFile, AnIndexOfManyWordsLoadsBackTheSame) {
  constexpr int kDocuments = 300;
  constexpr int kWordsPerDocument = 500;
  HandIndex index{"/many", "", false, {}, {}};
  for (int d = 1; d <= kDocuments; ++d) {
    index.paths.push_back("/many/" + std::to_string(d));
    for (int w = 0; w < 10; ++w) index.entries.emplace_back("A" + std::to_string(w), d);
    for (int w = 0; w < kWordsPerDocument; ++w)
      index.entries.emplace_back("W" + std::to_string(1'000'000 + d * kWordsPerDocument + w), d);
  }
  TempDir dir;
  const std::string path = dir.file("index.qlx");
  TestProgram saved(StoreCapacities::large(), testing::kLarge);
  putIntoStore(index, saved.store);
  ASSERT_TRUE(saveIndexFile(saved.program, saved.views, path));
  TestProgram loaded(StoreCapacities::large(), testing::kLarge);
  ASSERT_TRUE(loadIndexFile(loaded.program, loaded.views, path));
  EXPECT_TRUE(loaded.dialog.shown.empty());
  saved.store.indexPresent = true;
  EXPECT_EQ(snapshot(loaded.store), snapshot(saved.store));
}

// The loader of text files reads the first line, "QLXB", as no version: it says so, as it
// does for every other file that is not its own.
TEST(BinaryIndexFile, ATextLoaderRefusesItWithItsVersionMessage) {
  TempDir dir;
  const std::string path = dir.write("binary.qlx", binaryFileOf(testing::threeDocuments()));
  TestProgram t;
  LineFile file(t.program.pendingIoError);
  std::int32_t failure = 0;
  ASSERT_TRUE(openTextForReading(t.program, file, path, failure));
  EXPECT_EQ(checkFormatVersion(t.program, file, FORMAT_VERSION).result,
            VersionCheck::Result::Wrong);
  EXPECT_FALSE(file.isOpen());
}

// Either format saves what the other loads: text to binary to text is the text of a save
// whose rows are in the dictionary's order.
TEST(BinaryIndexFile, TheTwoFormatsConvertIntoEachOther) {
  TempDir dir;
  TestProgram t(StoreCapacities::large(), testing::kLarge);
  putIntoStore(testing::threeDocuments(), t.store);
  ASSERT_TRUE(saveIndexFile(t.program, t.views, dir.file("a.qlx"), IndexFileFormat::Text));
  TestProgram text(StoreCapacities::large(), testing::kLarge);
  ASSERT_TRUE(loadIndexFile(text.program, text.views, dir.file("a.qlx")));
  ASSERT_TRUE(saveIndexFile(text.program, text.views, dir.file("b.qlx"), IndexFileFormat::Binary));
  TestProgram binary(StoreCapacities::large(), testing::kLarge);
  ASSERT_TRUE(loadIndexFile(binary.program, binary.views, dir.file("b.qlx")));
  ASSERT_TRUE(
      saveIndexFile(binary.program, binary.views, dir.file("c.qlx"), IndexFileFormat::Text));
  EXPECT_EQ(readFile(dir.file("c.qlx")), readFile(dir.file("a.qlx")));
  EXPECT_EQ(readFile(dir.file("b.qlx")), binaryFileOf(testing::threeDocuments()));
}

}  // namespace
}  // namespace quillonet
