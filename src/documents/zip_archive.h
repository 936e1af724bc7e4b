// ZipArchive: the entries of a zip file (the container of OpenDocument, Office Open XML
// and EPUB files) read through libzip within ReadLimits: an archive that would unpack to
// too much, or an entry packed far too tightly, is refused as a zip bomb, and one whose
// reading goes on past the time limit is given up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/read_failure.h"

struct zip;

namespace quillonet::documents {

class ZipArchive {
 public:
  // The time limit runs from here.
  explicit ZipArchive(const ReadLimits& limits);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();

  // Opens the zip file at `path`; false when it is not one or is damaged.
  bool open(const std::string& path);
  bool has(std::string_view name) const;
  // The unpacked bytes of entry `name` into `out` (replaced). kDamaged for a missing or
  // broken entry, kPasswordProtected for an encrypted one, kZipBomb past the limits
  // (counted over every entry read from this archive), kTimeLimit when the time limit
  // passes while the entry unpacks.
  ReadFailure read(std::string_view name, std::string& out);
  // The time limit has passed: the reader of the document gives up. Asked before each
  // part of the text, so that a package of many parts ends there too.
  bool timeUp() const;

 private:
  ReadLimits m_limits;
  std::chrono::steady_clock::time_point m_deadline;
  zip* m_zip = nullptr;
  std::uint64_t m_unpacked = 0;
};

}  // namespace quillonet::documents
