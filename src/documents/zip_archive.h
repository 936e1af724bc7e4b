// ZipArchive: the entries of a zip file (the container of OpenDocument, Office Open XML
// and EPUB files) read through libzip within ReadLimits: an archive that would unpack to
// too much, or an entry packed far too tightly, is refused as a zip bomb; its reading
// ends when the work that reads it is asked to stop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "documents/read_failure.h"
#include "documents/read_watch.h"
#include "platform/raw_file.h"

struct zip;

namespace quillonet::documents {

class ZipArchive {
 public:
  // `stop` is asked while the text of the archive is read (never when empty).
  ZipArchive(const ReadLimits& limits, StopRequest stop);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();

  // Opens the zip file open in `file`, which it reads by position only (where read()
  // goes on is left as it was) and which outlives the archive; false when it is not one
  // or is damaged.
  bool open(platform::RawFile& file);
  bool has(std::string_view name) const;
  // Takes each piece of an entry as it unpacks; a failure it gives ends the read.
  using PieceConsumer = std::function<ReadFailure(std::string_view piece)>;
  // The unpacked bytes of entry `name`, given to `consume` piece by piece. kDamaged for
  // a missing or broken entry, kPasswordProtected for an encrypted one, kZipBomb past
  // the limits (counted over every entry read from this archive; a piece past them is
  // not given), kTimeLimit when stop is asked while the entry unpacks, or the
  // failure `consume` gave.
  ReadFailure read(std::string_view name, const PieceConsumer& consume);
  // The same into `out` (replaced; empty after a failure), for the small parts.
  ReadFailure read(std::string_view name, std::string& out);
  // The size entry `name` says it unpacks to, when the limits leave room for it; else 0.
  std::uint64_t declaredSize(std::string_view name) const;
  // The work that reads the document was asked to stop: its reader gives up. Asked
  // before each part of the text, so that a package of many parts ends there too. A
  // package has no time limit: its parts unpack in a time bounded by the limits above,
  // and a large one is indexed whole however busy the machine is.
  bool stopAsked() const;

 private:
  struct FileSource;

  ReadLimits m_limits;
  StopRequest m_stop;
  static constexpr std::size_t kPiece = 64 * 1024;
  std::unique_ptr<FileSource> m_source;
  zip* m_zip = nullptr;
  std::uint64_t m_unpacked = 0;
  // The piece being unpacked, made for the first read.
  std::unique_ptr<char[]> m_piece;
};

}  // namespace quillonet::documents
