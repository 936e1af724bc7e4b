// What a failed load leaves behind: the store exactly as it was, whatever went wrong and
// wherever in the file (a read that fails part way, counts beyond the memory, rows that
// run out of memory), since the file is read once into new tables that take the
// store's place only when the whole file was sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/index_load_and_save.h"
#include "persistence/index_body.h"
#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "persistence/index_image.h"
#include "persistence/io_error_text.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::HandIndex;
using testing::kSmallTables;
using testing::putIntoStore;
using testing::snapshot;
using testing::TempDir;
using testing::TestProgram;

const HandIndex kInMemory{
    "/in/memory", "06:00", true, {{"KEEP", 1}, {"ROWS", 2}}, {"/in/memory/one", "/in/memory/two"}};
const HandIndex kOnDisk{"/on/disk",
                        "07:30",
                        false,
                        {{"ALPHA", 1}, {"BETA", 1}, {"GAMMA", 2}, {"DELTA", 3}},
                        {"/on/disk/a.txt", "/on/disk/b.txt", "/on/disk/c.txt"}};

TEST(IndexFileLoad, AReadThatFailsAnywhereLeavesTheStoreAsItWas) {
  TempDir dir;
  TestProgram writer(kSmallTables);
  putIntoStore(kOnDisk, writer.store);
  const std::string path = dir.file("index.qlx");
  ASSERT_TRUE(saveIndexFile(writer.program, writer.views, path));
  // The loads below read the text, not the image the save made.
  std::remove(IndexImage::imagePath(path).c_str());
  const std::size_t size = testing::readFile(path).size();

  // In the first buffer, in the counts, in the settings, in a word row, in a number row,
  // in the paths, and at the last byte.
  for (const std::size_t after : {0u, 5u, 20u, 40u, 47u, 70u, static_cast<unsigned>(size - 1)}) {
    SCOPED_TRACE("read fails after " + std::to_string(after) + " bytes");
    TestProgram t(kSmallTables);
    putIntoStore(kInMemory, t.store);
    t.store.dataModified = true;
    t.mainWindow.caption = "Quillonet   [before]";
    t.dailyRebuildDialog.time = "untouched";
    const std::string before = snapshot(t.store);

    LineFile file(t.program.pendingIoError);
    file.failReadsAfter(after, 100);
    EXPECT_FALSE(loadIndexFile(t.program, t.views, path, file));
    EXPECT_EQ(snapshot(t.store), before);
    EXPECT_EQ(t.mainWindow.caption, "Quillonet   [before]");
    EXPECT_EQ(t.dailyRebuildDialog.time, "untouched") << "the dialog's handlers did not run";
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    EXPECT_EQ(t.dialog.shown[0].line1,
              " Damaged index file: the file could not be read to its end (" +
                  ioErrorText(100).str() + ")");
    EXPECT_EQ(t.dialog.shown[0].line2, path);
  }

  // The same file read whole loads, through the same kind of file.
  TestProgram t(kSmallTables);
  LineFile file(t.program.pendingIoError);
  file.failReadsAfter(size + 1, 100);
  ASSERT_TRUE(loadIndexFile(t.program, t.views, path, file));
  EXPECT_EQ(t.store.entryCount(), 4);
  EXPECT_EQ(t.store.entryWord(4), "DELTA");
  EXPECT_EQ(t.store.entryDocument(4), 3);
}

// The problem a load finds in a file of `text` (its version line first), counting on
// `memoryBytes` of memory.
std::string problemOfFile(const std::string& text, const StoreCapacities& capacities,
                          std::uint64_t memoryBytes) {
  TempDir dir;
  TestProgram t(capacities);
  LineFile file(t.program.pendingIoError);
  file.assign(dir.write("body.qlx", text));
  file.openForReading();
  file.skipLine();
  const BodyLoad load = loadIndexBody(t.program, file, {}, memoryBytes);
  EXPECT_EQ(t.store.entryCount(), 0) << "nothing was taken over";
  return load.problem;
}

TEST(IndexFileLoad, CountsBeyondTheMemoryAreRefusedBeforeAnythingIsAllocated) {
  const StoreCapacities large = StoreCapacities::large();
  // 1 MB of memory holds 131,072 rows and 43,690 documents at the least they take.
  const struct {
    std::string body;
    const char* problem;
  } cases[] = {
      {"131072\r\n0\r\n", "the file ends after line 3, but its counts announce 262150 lines"},
      {"131073\r\n0\r\n",
       "line 2: the number of words, 131073, is more than the memory of this computer can hold "
       "(131072)"},
      {"0\r\n43691\r\n",
       "line 3: the number of documents, 43691, is more than the memory of this computer can "
       "hold (43690)"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.body);
    EXPECT_EQ(problemOfFile("10\r\n" + row.body, large, 1u << 20), row.problem);
  }
  // A count beyond the configured capacity names the capacity, before the memory.
  EXPECT_EQ(problemOfFile("10\r\n5000001\r\n0\r\n", StoreCapacities::classic(), 1u << 20),
            "line 2: the number of words, 5000001, is more than the index can hold (5000000)");
}

TEST(IndexFileLoad, ALargeFileShowsHowFarItsLoadIs) {
  TempDir dir;
  std::string text = "10\r\n600000\r\n1\r\n/d\r\n\r\nFALSE\r\n";
  for (int i = 0; i < 600'000; ++i) text += "W" + std::to_string(i) + "\r\n1\r\n";
  text += "/d/a.txt\r\n";
  const std::string path = dir.write("large.qlx", text);
  TestProgram t(StoreCapacities::large(), testing::kLarge);
  ASSERT_TRUE(loadIndexFile(t.program, t.views, path));
  const std::vector<std::string> expected{"  Loading " + path + "  . . .",
                                          "  Loading 43 %  " + path, "  Loading 87 %  " + path,
                                          "  Ready"};
  EXPECT_EQ(t.mainWindow.statusHistory, expected);
}

}  // namespace
}  // namespace quillonet
