// FormatReaders: the readers of PDF files and zip packages as the module of format
// readers (quillonet-formats.so, which alone links poppler, libzip and expat) gives them
// to the document reader. Both sides are built together; no exception crosses.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "documents/read_failure.h"
#include "documents/read_watch.h"
#include "documents/text_decoding.h"
#include "platform/raw_file.h"

namespace quillonet::documents {

// What became of a zip file given to the reader of packages.
enum class PackageOutcome {
  kNotOpened,    // no zip file libzip can open (damaged, or no zip file at all)
  kNoDocument,   // a readable zip file that holds no document: read as it is
  kRead,         // a package: its text, or the failure that ended it
  kOutOfMemory,  // the memory ran out while it was read
};

struct FormatReaders {
  // The layout of this table and of what its functions take, so that a module of
  // another build is refused rather than called.
  std::uint32_t layout;
  // readPdfText (pdf_reader.h): the text of the PDF open in `file` appended to `utf8`.
  ReadFailure (*readPdf)(platform::RawFile& file, std::chrono::milliseconds timeLimit,
                         const StopRequest& stop, std::string& utf8) noexcept;
  // The text of the zip package open in `file` into `text` (see package_reader.h), in
  // 1252 or UTF-8 as `target` says, with its failure in `failure` when kRead.
  PackageOutcome (*readPackage)(platform::RawFile& file, const ReadLimits& limits,
                                const StopRequest& stop, TextTarget target, std::string& text,
                                ReadFailure& failure) noexcept;
};

// The table's version (counted up with each change of what it gives) over the sizes of
// the types it passes: a module of another build differs in one or the other.
inline constexpr std::uint32_t kFormatReadersLayout =
    (2U << 16) | static_cast<std::uint32_t>(sizeof(FormatReaders) + sizeof(std::string) +
                                            sizeof(platform::RawFile) + sizeof(StopRequest) +
                                            sizeof(ReadLimits));

// The module's one exported function, which gives its table.
inline constexpr const char* kFormatReadersEntry = "quillonet_format_readers";
using FormatReadersEntry = const FormatReaders* (*)();

}  // namespace quillonet::documents
