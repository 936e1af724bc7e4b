// IndexImage: a binary image of a loaded index in the program's cache directory, so that
// loading the same, unchanged index file again copies its tables instead of parsing its
// text. The image is invisible: it is written after a save or a load, lies outside the
// index file's directory, is checked against the index file (size, times of change,
// place, a checksum of its first bytes) and against itself (a checksum of every byte
// and the bounds of every number), and is made again whenever it is missing, stale or
// damaged. No load ever needs it, and a failure to write or read it shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/index_body.h"
#include "platform/cache_directory.h"
#include "platform/cache_file.h"
#include "state/index_store.h"

namespace quillonet {

// Where one column of an image lies in memory, and its bytes.
struct ImageColumn {
  void* data;
  std::size_t size;
};

class IndexImage {
 public:
  // The index file an image is made of: where its image lies, its resolved path, what
  // identifies it and the checksum of its first bytes. `known` is false when any of them
  // could not be found out.
  struct Subject {
    std::string imagePath;
    std::string resolved;
    platform::FileIdentity identity;
    std::uint64_t headChecksum = 0;
    bool known = false;
  };
  // The index file `indexPath` when it is the file `identity` identifies (the one a load
  // read, or the one a save put in place) and still as it was then; not known when the
  // path names another file by now, or that file has changed since.
  static Subject subjectOf(std::string_view indexPath, const platform::FileIdentity& identity);
  // Writes the image of the tables and settings of the index file `subject`, made with
  // the store's capacities. False when it could not be written, the subject is not
  // known, or its path no longer names the file it identifies.
  static bool write(const IndexStore& store, const IndexSettings& settings, const Subject& subject);
  // The same in two steps, so that the columns go to the disk while the index file is
  // still being put in place: write() writes all but what identifies the index file
  // beside the image's place (`imagePath`, for the index file whose resolved path is
  // `resolved`), finish() adds that once it is known and puts the image in its place.
  // Each gives false when it failed, and nothing is left behind then; nor when the
  // image is dropped unfinished.
  class Pending {
   public:
    bool write(const IndexStore& store, const IndexSettings& settings, std::string_view imagePath,
               std::string_view resolved);
    // False also when `subject` is not the index file write() was given, or its path
    // no longer names the file it identifies.
    bool finish(const Subject& subject);
    bool written() const { return m_file.pending(); }

   private:
    platform::PendingWholeFile m_file;
    std::string m_imagePath;
    std::string m_resolved;
  };
  // Reads the image of `indexPath` into `tables` and `settings` when there is one that
  // matches the file as it is now, is whole and sound, was made with the same path and
  // directory lengths and fits the store's capacities. False otherwise (`tables` may
  // then hold anything).
  static bool read(const IndexStore& store, std::string_view indexPath, IndexTables& tables,
                   IndexSettings& settings);
  // Writes the checksum of the image file `path` as it is now into its header, so that
  // the checks behind it see an altered image (for tests that alter one on purpose).
  // False when the file is not an image.
  static bool seal(std::string_view path);
  // Where the image of `indexPath` lies; "" when there is no cache directory or the
  // path cannot be resolved.
  static std::string imagePath(std::string_view indexPath);
  // Whether `name` is the name of an image (as imagePath gives it) and no other file.
  static bool isImageName(std::string_view name);
  // Whether the file `name` of `cache` is an image of this version made of an index file
  // that is still there and unchanged since (its size, time and place). An image that is
  // not current can never be used again.
  static bool current(const platform::CacheDirectory& cache, std::string_view name);
  // How many first bytes of the image whose bytes begin with `imageStart` name the index
  // file it was made of; 0 when they are not an image's (for tests that alter the rest).
  static std::size_t namingBytes(std::string_view imageStart);

 private:
  // The columns of `tables` in the order an image holds them, the three settings texts
  // last: write and read go through the same list.
  static std::vector<ImageColumn> columnsOf(IndexTables& tables, std::string (&texts)[3]);
};

}  // namespace quillonet
