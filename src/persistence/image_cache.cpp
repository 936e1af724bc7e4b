/*
 * Writes an index image to its cache path and then trims the directory around it. The trim makes
 * one pass that drops outdated images and abandoned temporary files and gathers the usable images,
 * then a second that spends what the limits leave, newest first.
 */
#include "persistence/image_cache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "persistence/index_image.h"
#include "platform/cache_directory.h"
#include "platform/cache_file.h"

namespace quillonet {
namespace {

// A temporary file younger than this may still be being written by another run.
constexpr std::int64_t kAbandonedAfterNanoseconds = 3600LL * 1'000'000'000;

// Trims the cache directory of the image `image` just written.
void trimAround(const std::string& image) {
  const std::size_t slash = image.rfind('/');
  trimImageCache(std::string_view(image).substr(0, slash),
                 std::string_view(image).substr(slash + 1), kImageCacheLimits);
}

}  // namespace

void cacheIndexImage(const IndexStore& store, const IndexSettings& settings,
                     const IndexImage::Subject& subject) {
  // With an empty path nothing is written and no directory is trimmed.
  if (subject.imagePath.empty()) return;
  IndexImage::write(store, settings, subject);
  trimAround(subject.imagePath);
}

void cacheIndexImage(IndexImage::Pending& image, const IndexImage::Subject& subject) {
  if (subject.imagePath.empty()) return;
  image.finish(subject);
  trimAround(subject.imagePath);
}

void trimImageCache(std::string_view directory, std::string_view kept,
                    const ImageCacheLimits& limits) {
  platform::CacheDirectory cache;
  if (!cache.open(directory)) return;
  const std::int64_t now = platform::CacheDirectory::nowNanoseconds();
  std::vector<platform::CacheEntry> usable;
  std::uint64_t bytes = 0;
  std::size_t images = 0;
  for (platform::CacheEntry& entry : cache.files()) {
    // Counted before any other image and never put among the candidates, so no limit can remove
    // it.
    if (entry.name == kept) {
      bytes += entry.size;
      ++images;
    } else if (IndexImage::isImageName(entry.name)) {
      if (IndexImage::current(cache, entry.name))
        usable.push_back(std::move(entry));
      else
        cache.remove(entry.name);
    } else if (IndexImage::isImageName(platform::temporaryTarget(entry.name)) &&
               now - entry.changedNanoseconds > kAbandonedAfterNanoseconds) {
      cache.remove(entry.name);
    }
  }
  // The most lately used first; once one does not fit, it and every older one go.
  std::sort(usable.begin(), usable.end(), [](const auto& a, const auto& b) {
    // Equal times fall back to the name, so the choice does not depend on the order of the
    // listing.
    return a.changedNanoseconds != b.changedNanoseconds
               ? a.changedNanoseconds > b.changedNanoseconds
               : a.name < b.name;
  });
  bool full = false;
  for (const platform::CacheEntry& entry : usable) {
    // Stays set once true, so a smaller, older image cannot slip in. With a limit of 8 images and
    // the kept one present, seven others may stay; with 1 GiB, 600 MiB kept and a next image of
    // 500 MiB, that one goes, and so does a 10 MiB one after it.
    full = full || images + 1 > limits.images || bytes + entry.size > limits.bytes;
    if (full) {
      cache.remove(entry.name);
      continue;
    }
    bytes += entry.size;
    ++images;
  }
}

}  // namespace quillonet
