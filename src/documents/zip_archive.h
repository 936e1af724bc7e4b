// ZipArchive: the entries of a zip file (the container of OpenDocument, Office Open XML
// and EPUB files) read through libzip within ReadLimits: an archive that would unpack to
// too much, or an entry packed far too tightly, is refused as a zip bomb.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "documents/read_failure.h"
#include "platform/raw_file.h"

struct zip;

namespace quillonet::documents {

class ZipArchive {
 public:
  explicit ZipArchive(const ReadLimits& limits);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();

  // Opens the zip file open in `file`, which it reads by position only (where read()
  // goes on is left as it was) and which outlives the archive; false when it is not one
  // or is damaged.
  bool open(platform::RawFile& file);
  bool has(std::string_view name) const;
  // The unpacked bytes of entry `name` into `out` (replaced). kDamaged for a missing or
  // broken entry, kPasswordProtected for an encrypted one, kZipBomb past the limits
  // (counted over every entry read from this archive).
  ReadFailure read(std::string_view name, std::string& out);

 private:
  struct FileSource;

  ReadLimits m_limits;
  std::unique_ptr<FileSource> m_source;
  zip* m_zip = nullptr;
  std::uint64_t m_unpacked = 0;
};

}  // namespace quillonet::documents
