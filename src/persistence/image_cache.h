// The cache of index images kept small and out of sight: each image written is followed
// by a trim of the cache directory that drops the images no load can use any more and
// then the least lately used beyond a count and a number of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "persistence/index_body.h"
#include "persistence/index_image.h"
#include "state/index_store.h"

namespace quillonet {

struct ImageCacheLimits {
  std::size_t images = 0;
  std::uint64_t bytes = 0;
};

// Eight images: twice the four index files of the File menu, for the ones opened from
// the command line and by scripts; a user comes back to few index files, and an image
// not used lately costs only one load from the text to make again. 1 GiB: the image of
// the kernel source's index (60,758 documents, 14.7 million rows) takes 160 MB, a sixth
// of it, so a few indexes of that size fit, while the cache stays a small part of a disk.
inline constexpr ImageCacheLimits kImageCacheLimits{8, std::uint64_t{1} << 30};

// Writes the image of the index file `subject` (IndexImage::write) into the program's
// cache directory, then trims that directory. Nothing is shown when either fails.
void cacheIndexImage(const IndexStore& store, const IndexSettings& settings,
                     const IndexImage::Subject& subject);
// The same of an image written ahead (IndexImage::Pending::write), finished for `subject`.
void cacheIndexImage(IndexImage::Pending& image, const IndexImage::Subject& subject);

// Trims the cache directory `directory`: removes every image that is not current
// (IndexImage::current), every temporary file of an image's writing left behind for an
// hour, and then, least lately used first, the images beyond `limits`. The image named
// `kept` (the one just written) stays and counts first, whatever its size. Every other
// file of the directory stays, and nothing is reached through a link.
void trimImageCache(std::string_view directory, std::string_view kept,
                    const ImageCacheLimits& limits);

}  // namespace quillonet
