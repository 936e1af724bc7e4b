/*
 * Formats the revision, the captions and directory names; the empty text that stripping slashes
 * leaves for the root becomes "/" again in a caption.
 */
#include "support/program_texts.h"

#include "support/decimal.h"

namespace quillonet {

std::string revisionText(std::int32_t formatVersion) {
  // version * 0.1 with exactly one decimal: the tens before the point, the units after.
  const std::int32_t magnitude = formatVersion < 0 ? -formatVersion : formatVersion;
  // The sign is written separately because dividing would lose it: -5 has 0 tens, yet must give
  // "-0.5beta".
  std::string text = formatVersion < 0 ? "-" : "";
  text += decimal(magnitude / 10) + "." + decimal(magnitude % 10);
  return text + "beta";
}

Text255 mainWindowCaption(std::string_view indexFilePath) {
  Text255 caption("Quillonet   [");
  caption.append(indexFilePath);
  caption.append("]");
  return caption;
}

Text255 untitledIndexCaption(std::string_view indexedDirectory) {
  Text255 caption("Quillonet   [untitled index of ");
  caption.append(indexedDirectory.empty() ? std::string_view("/") : indexedDirectory);
  caption.append("]");
  return caption;
}

std::string withoutTrailingSlashes(std::string directory) {
  while (!directory.empty() && directory.back() == '/') directory.pop_back();
  // "/a//" gives "/a"; "/" gives the empty text.
  return directory;
}

}  // namespace quillonet
