/*
 * Reads a temporary directory into one listing and searches that listing several times. For each
 * kind of search, found runs once with all attributes read and once with those of directories
 * only, and the two maps are compared name by name. The directory holds plain, hidden and linked
 * entries, a pipe and a dangling link, so entries that are hard to classify are covered too.
 */
#include "platform/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/file_attributes.h"
#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using quillonet::testing::TempDir;

// Keyed by name, so the order of the search does not matter to the comparison.
std::map<std::string, std::int32_t> found(const DirectoryListing& listing, SearchKinds kinds,
                                          DirectoryListing::Attributes attributes) {
  DirectoryListing::Search search(listing, "*.*", kinds, attributes);
  std::map<std::string, std::int32_t> entries;
  DirectoryEntry entry;
  while (search.next(entry)) entries[entry.name] = entry.attributes;
  return entries;
}

// Reading the attributes of directories alone keeps the entries a search gives and
// tells the directories as a full read does, whatever the kind of entry.
TEST(DirectoryListing, AttributesOfDirectoriesTellTheSameDirectories) {
  TempDir dir;
  dir.write("plain.txt", "a");
  dir.write(".hidden.txt", "h");
  dir.mkdir("sub");
  dir.mkdir(".dotdir");
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  std::filesystem::create_directory_symlink(dir.file("sub"), dir.file("linked"));
  std::filesystem::create_symlink(dir.file("plain.txt"), dir.file("filelink"));
  std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
  DirectoryListing listing;
  ASSERT_TRUE(listing.read(dir.path()));

  for (SearchKinds kinds : {SearchKinds::Everything, SearchKinds::NoHiddenNoSystem}) {
    SCOPED_TRACE(kinds == SearchKinds::Everything ? "everything" : "no hidden, no system");
    const auto read = found(listing, kinds, DirectoryListing::Attributes::Read);
    const auto some = found(listing, kinds, DirectoryListing::Attributes::OfDirectories);
    // Equal sizes, with each name of the one map found in the other, make the two sets of names
    // the same.
    ASSERT_EQ(read.size(), some.size());
    for (const auto& [name, attributes] : read) {
      SCOPED_TRACE(name);
      ASSERT_EQ(some.count(name), 1u);
      // For other entries only the directory bit has to agree; a directory must carry its full
      // value in both.
      EXPECT_EQ(some.at(name) & kAttrDirectory, attributes & kAttrDirectory);
      if (attributes & kAttrDirectory) {
        EXPECT_EQ(some.at(name), attributes);
      }
    }
    EXPECT_EQ(read.count("sub"), 1u);
    EXPECT_EQ(read.count(".hidden.txt"), kinds == SearchKinds::Everything ? 1u : 0u);
  }
}

}  // namespace
}  // namespace quillonet::platform
