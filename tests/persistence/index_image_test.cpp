// The image of a loaded index: made by a save and by a load, used by the next load of the
// unchanged file, never beside the index file, and never trusted when stale, damaged or
// made for other capacities.
#include "persistence/index_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::HandIndex;
using testing::putIntoStore;
using testing::readFile;
using testing::snapshot;
using testing::TempDir;
using testing::TestProgram;

const HandIndex kIndex{"/docs",
                       "07:30",
                       true,
                       {{"ALPHA", 1}, {"BETA", 1}, {"ALPHA", 2}, {"GAMMA", 3}},
                       {"/docs/a.txt", "/docs/b.txt", "/docs/c.txt"}};

// A cache directory of the test's own, so that no two tests share images.
class IndexImageTest : public ::testing::Test {
 protected:
  IndexImageTest() { ::setenv("XDG_CACHE_HOME", m_cache.path().c_str(), 1); }

  // Saves kIndex as `name` in the documents directory; its image is made by the save.
  std::string saved(const std::string& name, StoreCapacities capacities = {},
                    const HandIndex& index = kIndex) {
    TestProgram writer(capacities);
    putIntoStore(index, writer.store);
    const std::string path = m_dir.file(name);
    EXPECT_TRUE(saveIndexFile(writer.program, writer.views, path));
    m_expected = snapshotOfLoaded(writer);
    return path;
  }
  // The index and settings of a store, without the flags a load sets.
  static std::string snapshotOfLoaded(TestProgram& t) {
    t.store.dataModified = false;
    t.store.indexPresent = true;
    return snapshot(t.store);
  }
  std::string loaded(const std::string& path, StoreCapacities capacities = {}) {
    TestProgram t(capacities);
    EXPECT_TRUE(loadIndexFile(t.program, t.views, path)) << t.dialog.shown.size();
    EXPECT_EQ(t.dailyRebuildDialog.time, "07:30") << "the dialog got the settings";
    EXPECT_TRUE(t.dailyRebuildDialog.rebuildDaily);
    EXPECT_TRUE(t.store.tables().searchPrepared()) << "a search need not pass over the rows";
    return snapshotOfLoaded(t);
  }

  TempDir m_cache;
  TempDir m_dir;
  std::string m_expected;
};

TEST_F(IndexImageTest, ASaveMakesTheImageTheNextLoadUsesAndItLiesOutsideTheIndexDirectory) {
  // Documents enough for a file longer than the first bytes the image keeps a sum of.
  HandIndex index = kIndex;
  for (int d = 0; d < 7000; ++d) index.paths.push_back("/docs/more/p" + std::to_string(d));
  // A new file, whose image is made once it is in place; then a save over it, whose
  // image is made while the new file goes to the disk.
  for (const char* save : {"a new file", "over the file"}) {
    SCOPED_TRACE(save);
    const std::string path = saved("index.qlx", StoreCapacities::large(), index);
    const std::string image = IndexImage::imagePath(path);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.rfind(m_cache.path() + "/quillonet/", 0), 0u) << image;
    EXPECT_FALSE(readFile(image).empty());
    EXPECT_EQ(testing::namesIn(m_dir.path()), std::vector<std::string>{"index.qlx"});
    EXPECT_EQ(loaded(path, StoreCapacities::large()), m_expected);

    // The image, not the text, gave that load: it loads with every read of the text
    // failing.
    TestProgram t(StoreCapacities::large());
    LineFile unreadable(t.program.pendingIoError);
    unreadable.failReadsAfter(0, 100);
    EXPECT_TRUE(loadIndexFile(t.program, t.views, path, unreadable));
    EXPECT_EQ(snapshotOfLoaded(t), m_expected);
    // The next save holds other rows.
    index.entries.push_back({"DELTA", 3});
  }
}

TEST_F(IndexImageTest, AStaleOrDamagedImageIsPassedOverAndMadeAgain) {
  const std::string path = saved("index.qlx");
  const std::string image = IndexImage::imagePath(path);
  const std::string good = readFile(image);

  // Damaged: one byte of a column changed.
  std::string damaged = good;
  damaged[damaged.size() - 20] ^= 0x5A;
  { std::ofstream(image, std::ios::binary) << damaged; }
  EXPECT_EQ(loaded(path), m_expected);
  EXPECT_EQ(readFile(image), good) << "the load made the image again";

  // Cut short.
  { std::ofstream(image, std::ios::binary) << good.substr(0, good.size() / 2); }
  EXPECT_EQ(loaded(path), m_expected);

  // Stale: the index file written again with other rows of the same size.
  std::string text = readFile(path);
  text.replace(text.find("GAMMA"), 5, "DELTA");
  { std::ofstream(path, std::ios::binary) << text; }
  TestProgram t;
  ASSERT_TRUE(loadIndexFile(t.program, t.views, path));
  EXPECT_EQ(t.store.entryWord(4), "DELTA");
}

TEST_F(IndexImageTest, AnImageIsNotUsedOnceItsFileChangedInItsHeadOrItsTime) {
  // A file longer than the first bytes the image keeps a sum of, changed at the same
  // size in ways that one test of the image alone sees.
  HandIndex index = kIndex;
  for (int d = 0; d < 7000; ++d) index.paths.push_back("/docs/more/p" + std::to_string(d));
  constexpr std::size_t kHead = 64 * 1024;
  const struct {
    const char* change;
    const char* from;
    const char* to;
    bool inHead;
    long secondsLater;  // the modification time afterwards, against the saved file's
  } cases[] = {
      {"a word in the head rewritten, the time put back", "GAMMA", "DELTA", true, 0},
      {"a path past the head rewritten, the time a second later", "/p6999", "/q6999", false, 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.change);
    const std::string path = saved("index.qlx", StoreCapacities::large(), index);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string text = readFile(path);
    const std::size_t at = text.find(row.from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(at < kHead, row.inHead) << at;
    text.replace(at, std::string_view(row.from).size(), row.to);
    { std::ofstream(path, std::ios::binary) << text; }
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_sec += row.secondsLater;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    TestProgram t(StoreCapacities::large());
    IndexTables tables;
    IndexSettings settings;
    EXPECT_FALSE(IndexImage::read(t.store, path, tables, settings));
  }
}

// Rewrites the byte at `offset` of the file in place, then puts its time of change back.
void rewriteInPlace(const std::string& path, std::size_t offset, char byte) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(byte);
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The daily rebuild dialog is told the settings of a load once its text has been read,
// before the image is made: a change to the file then comes between the two.
class ChangingDailyRebuildDialog : public testing::RecordingDailyRebuildDialog {
 public:
  void setRebuildTime(std::string_view text) override {
    RecordingDailyRebuildDialog::setRebuildTime(text);
    if (change) std::exchange(change, nullptr)();
  }
  std::function<void()> change;
};

TEST_F(IndexImageTest, AChangedIndexFileIsNeverAnsweredFromAnImageOfItsOldRows) {
  // Documents enough for a file longer than the first bytes the image keeps a sum of.
  HandIndex large = kIndex;
  for (int d = 0; d < 7000; ++d) large.paths.push_back("/docs/more/p" + std::to_string(d));
  const HandIndex other{"/other", "07:30", true, {{"OTHER", 1}}, {"/other/one.txt"}};
  auto headByte = [](const std::string& path) {
    rewriteInPlace(path, readFile(path).find("ALPHA") + 4, 'X');
  };
  auto byteBeyondTheHead = [](const std::string& path) {
    const std::size_t at = readFile(path).rfind("/p6999") + 1;
    ASSERT_GT(at, 64u * 1024);
    rewriteInPlace(path, at, 'q');
  };
  const struct {
    const char* what;
    bool whileTheTextIsRead;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"another program saves over it", true,
       [&](const std::string& path) {
         TestProgram writer(StoreCapacities::large());
         putIntoStore(other, writer.store);
         ASSERT_TRUE(saveIndexFile(writer.program, writer.views, path));
       }},
      {"a byte of its head rewritten in place, its time put back", true, headByte},
      {"a byte beyond its head rewritten in place, its time put back", true, byteBeyondTheHead},
      {"a byte beyond its head rewritten in place, its time put back", false, byteBeyondTheHead},
  };
  int number = 0;
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.what) + (row.whileTheTextIsRead ? ", while its text is read"
                                                                 : ", after its image was made"));
    const std::string path =
        saved("index" + std::to_string(++number) + ".qlx", StoreCapacities::large(), large);
    const std::string image = IndexImage::imagePath(path);
    if (row.whileTheTextIsRead) {
      // A load of the text, which a change interrupts once the rows are in.
      std::filesystem::remove(image);
      TestProgram t(StoreCapacities::large());
      ChangingDailyRebuildDialog timer;
      timer.change = [&] { row.change(path); };
      ProgramViews views{t.dialog, t.mainWindow, t.buildDialog, timer};
      ASSERT_TRUE(loadIndexFile(t.program, views, path));
      ASSERT_EQ(timer.change, nullptr) << "the file was changed";
      EXPECT_TRUE(snapshotOfLoaded(t) == m_expected) << "the load gives the file it read";
    } else {
      row.change(path);
    }
    // The next load gives the file as it is, as a load of its text does (the snapshots
    // are long: compared whole, shown not).
    const std::string next = loaded(path, StoreCapacities::large());
    std::filesystem::remove(image);
    EXPECT_TRUE(next == loaded(path, StoreCapacities::large())) << "the next load gave old rows";
    EXPECT_TRUE(next != m_expected) << "the change changed the rows";
  }
}

// The four numbers as the image holds a column of them.
std::string column(std::initializer_list<std::uint32_t> values) {
  std::string bytes;
  for (const std::uint32_t value : values) bytes.append(reinterpret_cast<const char*>(&value), 4);
  return bytes;
}

TEST_F(IndexImageTest, AnImageWhoseSearchColumnsPointOutsideIsNotUsed) {
  // kIndex's words by number: ALPHA 0 (documents 1 and 2), BETA 1 (1), GAMMA 2 (3). An
  // image altered and sealed again passes its checksum; what the numbers point at is
  // checked on its own, or a search would read outside the tables.
  const std::string path = saved("index.qlx");
  const std::string image = IndexImage::imagePath(path);
  const std::string good = readFile(image);
  const struct {
    const char* change;
    std::string from;
    std::string to;
  } cases[] = {
      {"a word's documents name a document beyond the last", column({1, 2, 1, 3}),
       column({1, 2, 1, 4})},
      {"a word's documents name document 0", column({1, 2, 1, 3}), column({0, 2, 1, 3})},
      {"the sorted words name a word beyond the last", column({0, 1, 2}) + column({0}),
       column({0, 1, 7}) + column({0})},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.change);
    const std::size_t at = good.find(row.from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(good.find(row.from, at + 1), std::string::npos) << "the column is found once";
    std::string altered = good;
    altered.replace(at, row.from.size(), row.to);
    { std::ofstream(image, std::ios::binary) << altered; }
    ASSERT_TRUE(IndexImage::seal(image));
    TestProgram t;
    IndexTables tables;
    IndexSettings settings;
    EXPECT_FALSE(IndexImage::read(t.store, path, tables, settings));
    // The load passes over the image to the text, which gives the index as saved.
    EXPECT_EQ(loaded(path), m_expected);
  }
}

TEST_F(IndexImageTest, AnImageWithAWordLongerThanARowHoldsIsNotUsed) {
  // Nine words of 30 characters: the dictionary's characters, each word after its
  // length, leave room for a word of up to 278. An image altered to give the first word
  // more than a row holds (120 bytes, 30 characters of UTF-8) passes every bound, but a
  // save of what it gave would write past the lines it makes.
  HandIndex longWords{"/docs", "07:30", true, {}, {"/docs/a.txt"}};
  for (char c = 'A'; c < 'J'; ++c) longWords.entries.push_back({std::string(30, c), 1});
  const std::string path = saved("index.qlx", {}, longWords);
  const std::string image = IndexImage::imagePath(path);
  const std::string good = readFile(image);
  const std::string first = char{30} + std::string(30, 'A');
  const std::size_t at = good.find(first);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(good.find(first, at + 1), std::string::npos) << "the word is found once";
  for (const int length : {static_cast<int>(WORD_BYTES_MAX) + 1, 255}) {
    SCOPED_TRACE(length);
    std::string altered = good;
    altered[at] = static_cast<char>(length);
    { std::ofstream(image, std::ios::binary) << altered; }
    ASSERT_TRUE(IndexImage::seal(image));
    TestProgram t;
    IndexTables tables;
    IndexSettings settings;
    EXPECT_FALSE(IndexImage::read(t.store, path, tables, settings));
    EXPECT_EQ(loaded(path), m_expected);
  }
}

TEST_F(IndexImageTest, AnImageOfOtherCapacitiesIsNotUsed) {
  // Made with the large capacities; a classic store of two documents at most refuses
  // the file with its own message, as it would without the image.
  const std::string path = saved("index.qlx", StoreCapacities::large());
  TestProgram small(StoreCapacities{100, 2, 10});
  EXPECT_FALSE(loadIndexFile(small.program, small.views, path));
  ASSERT_EQ(small.dialog.shown.size(), 1u);
  EXPECT_EQ(small.dialog.shown[0].line1,
            " Damaged index file: line 3: the number of documents, 3, is more than the index "
            "can hold (2)");
  EXPECT_EQ(loaded(path, StoreCapacities::large()), m_expected);
  EXPECT_EQ(loaded(path), m_expected) << "classic capacities: the text";
}

}  // namespace
}  // namespace quillonet
