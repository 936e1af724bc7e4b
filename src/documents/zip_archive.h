// ZipArchive: the entries of a zip file (the container of OpenDocument, Office Open XML
// and EPUB files) read through libzip within ReadLimits: an archive that would unpack to
// too much, or an entry packed far too tightly, is refused as a zip bomb, and one whose
// reading goes on past the time limit is given up.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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
  // Takes each piece of an entry as it unpacks; a failure it gives ends the read.
  using PieceConsumer = std::function<ReadFailure(std::string_view piece)>;
  // The unpacked bytes of entry `name`, given to `consume` piece by piece. kDamaged for
  // a missing or broken entry, kPasswordProtected for an encrypted one, kZipBomb past
  // the limits (counted over every entry read from this archive; a piece past them is
  // not given), kTimeLimit when the time limit passes while the entry unpacks, or the
  // failure `consume` gave.
  ReadFailure read(std::string_view name, const PieceConsumer& consume);
  // The same into `out` (replaced; empty after a failure), for the small parts.
  ReadFailure read(std::string_view name, std::string& out);
  // The size entry `name` says it unpacks to, when the limits leave room for it; else 0.
  std::uint64_t declaredSize(std::string_view name) const;
  // The time limit has passed: the reader of the document gives up. Asked before each
  // part of the text, so that a package of many parts ends there too.
  bool timeUp() const;

 private:
  ReadLimits m_limits;
  std::chrono::steady_clock::time_point m_deadline;
  static constexpr std::size_t kPiece = 64 * 1024;

  zip* m_zip = nullptr;
  std::uint64_t m_unpacked = 0;
  // The piece being unpacked, made for the first read.
  std::unique_ptr<char[]> m_piece;
};

}  // namespace quillonet::documents
