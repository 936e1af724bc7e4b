// The cache of index images stays bounded: a save or load that writes an image drops the
// images no load can use and the least lately used beyond the limits, and never touches
// a file of the cache directory that is not an image, nor anything through a link.
#include "persistence/image_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "persistence/index_image.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::HandIndex;
using testing::putIntoStore;
using testing::readFile;
using testing::TempDir;
using testing::TestProgram;

const HandIndex kIndex{"/docs", "07:30", true, {{"ALPHA", 1}, {"BETA", 2}}, {"/d/a", "/d/b"}};

// Sets the time of change of `path` (not following a link) to `secondsAgo` before now.
void age(const std::string& path, int secondsAgo) {
  timespec when{};
  ::clock_gettime(CLOCK_REALTIME, &when);
  when.tv_sec -= secondsAgo;
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<std::string> sortedNames(const std::string& directory) {
  std::vector<std::string> names = testing::namesIn(directory);
  std::sort(names.begin(), names.end());
  return names;
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class ImageCacheTest : public ::testing::Test {
 protected:
  ImageCacheTest() { ::setenv("XDG_CACHE_HOME", m_home.path().c_str(), 1); }

  // Saves kIndex as `name`, which writes its image and trims the cache; the image's name.
  std::string save(const std::string& name) {
    TestProgram t;
    putIntoStore(kIndex, t.store);
    EXPECT_TRUE(saveIndexFile(t.program, t.views, m_dir.file(name)));
    const std::string image = IndexImage::imagePath(m_dir.file(name));
    EXPECT_TRUE(std::filesystem::is_regular_file(image)) << image;
    return nameOf(image);
  }
  std::string cache() const { return m_home.path() + "/quillonet"; }
  std::string inCache(const std::string& name) const { return cache() + "/" + name; }

  TempDir m_home;
  TempDir m_dir;
};

TEST_F(ImageCacheTest, AWrittenImageDropsTheUnusableImagesAndLeavesEverythingElse) {
  const std::string kept = save("kept.qlx");
  const std::string gone = save("gone.qlx");
  const std::string changed = save("changed.qlx");
  const std::string old = save("old.qlx");
  std::filesystem::remove(m_dir.file("gone.qlx"));
  { std::ofstream(m_dir.file("changed.qlx"), std::ios::app) << "more\r\n"; }
  // Temporary files of an image's writing: left behind two hours ago, and one that may
  // still be being written.
  const std::string oldTemporary = old + ".new12345";
  const std::string youngTemporary = gone + ".new678";
  std::filesystem::rename(inCache(old), inCache(oldTemporary));
  age(inCache(oldTemporary), 2 * 3600);
  std::filesystem::copy_file(inCache(kept), inCache(youngTemporary));
  // Damaged or of another version: an image's name over bytes no image begins with.
  const std::string damaged = "00112233445566ff.qlximage";
  { std::ofstream(inCache(damaged)) << std::string(200, 'x'); }
  // Not ours, though near our names: they stay, whatever they hold.
  TempDir outside;
  const std::string outsideImage = outside.write("0011223344556677.qlximage", "x");
  const std::vector<std::string> foreign = {"notes.txt",
                                            "00112233445566FF.qlximage",
                                            "00112233445566ff.qlximage.bak",
                                            "0011223344556.qlximage",
                                            "00112233445566ff.new1",
                                            "00112233445566ff.qlximage.newer",
                                            "notes.txt.new5"};
  for (const std::string& name : foreign) {
    { std::ofstream(inCache(name)) << "mine"; }
    age(inCache(name), 2 * 3600);
  }
  std::filesystem::create_directory(inCache("aabbccddeeff0011.qlximage"));
  std::filesystem::create_symlink(outsideImage, inCache("8899aabbccddeeff.qlximage"));

  EXPECT_EQ(save("kept.qlx"), kept);

  std::vector<std::string> expected = foreign;
  expected.insert(expected.end(),
                  {kept, youngTemporary, "aabbccddeeff0011.qlximage", "8899aabbccddeeff.qlximage"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sortedNames(cache()), expected);
  for (const std::string& name : foreign) EXPECT_EQ(readFile(inCache(name)), "mine") << name;
  EXPECT_EQ(readFile(outsideImage), "x");
  EXPECT_TRUE(std::filesystem::is_symlink(inCache("8899aabbccddeeff.qlximage")));
  EXPECT_FALSE(std::filesystem::exists(inCache(changed)));
}

TEST_F(ImageCacheTest, TheLeastLatelyUsedGoBeyondTheCountAndTheBytes) {
  // Four current images, the one written last kept; a load from "b" marks it used.
  const std::string a = save("a.qlx");
  const std::string b = save("b.qlx");
  const std::string c = save("c.qlx");
  const std::string d = save("d.qlx");
  age(inCache(a), 400);
  age(inCache(b), 300);
  age(inCache(c), 200);
  struct stat before {};
  ASSERT_EQ(::stat(inCache(b).c_str(), &before), 0);
  {
    TestProgram t;
    ASSERT_TRUE(loadIndexFile(t.program, t.views, m_dir.file("b.qlx")));
  }
  struct stat after {};
  ASSERT_EQ(::stat(inCache(b).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the load used the image, and did not write it";
  EXPECT_GT(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  const std::uint64_t size = std::filesystem::file_size(inCache(a));

  struct Row {
    const char* name;
    ImageCacheLimits limits;
    std::vector<std::string> left;
  };
  const Row rows[] = {
      {"room-for-all", {8, 10 * size}, {a, b, c, d}},
      {"two-images", {2, 10 * size}, {b, d}},
      {"two-images-of-bytes", {8, 2 * size + size / 2}, {b, d}},
      {"the-kept-one-alone-past-the-bytes", {8, size / 2}, {d}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir copy;
    for (const std::string& name : testing::namesIn(cache())) {
      std::filesystem::copy_file(inCache(name), copy.file(name));
      struct stat facts {};
      ASSERT_EQ(::stat(inCache(name).c_str(), &facts), 0);
      const timespec times[2] = {facts.st_mtim, facts.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, copy.file(name).c_str(), times, 0), 0);
    }
    trimImageCache(copy.path(), d, row.limits);
    std::vector<std::string> left = row.left;
    std::sort(left.begin(), left.end());
    EXPECT_EQ(sortedNames(copy.path()), left);
  }
}

TEST_F(ImageCacheTest, ACacheDirectoryThatIsALinkIsLeftAlone) {
  const std::string image = save("a.qlx");
  std::filesystem::remove(m_dir.file("a.qlx"));
  TempDir linkHome;
  std::filesystem::create_symlink(cache(), linkHome.file("quillonet"));
  trimImageCache(linkHome.file("quillonet"), "", {0, 0});
  EXPECT_EQ(testing::namesIn(cache()), std::vector<std::string>{image});
}

TEST_F(ImageCacheTest, AnImageServesOnlyThePathItWasMadeFor) {
  // The index file moved keeps its size, time and place on the disk; its old image
  // copied to the new path's name is still not taken for it.
  const std::string a = save("a.qlx");
  std::filesystem::rename(m_dir.file("a.qlx"), m_dir.file("b.qlx"));
  const std::string b = nameOf(IndexImage::imagePath(m_dir.file("b.qlx")));
  std::filesystem::copy_file(inCache(a), inCache(b));
  const std::string moved = readFile(inCache(a));
  TestProgram t;
  ASSERT_TRUE(loadIndexFile(t.program, t.views, m_dir.file("b.qlx")));
  EXPECT_EQ(t.store.entryCount(), 2);
  EXPECT_NE(readFile(inCache(b)), moved) << "made again from the text";
  // The load wrote the image, and the trim behind it took the moved file's old one.
  EXPECT_EQ(testing::namesIn(cache()), std::vector<std::string>{b});
}

}  // namespace
}  // namespace quillonet
