// The entry of the module of format readers (quillonet-formats.so): its table of
// readers, each of which keeps every exception of poppler, libzip and expat inside.
#include <new>

#include "documents/format_readers.h"
#include "documents/package_reader.h"
#include "documents/pdf_reader.h"
#include "documents/zip_archive.h"

namespace quillonet::documents {
namespace {

ReadFailure readPdf(platform::RawFile& file, std::chrono::milliseconds timeLimit,
                    const StopRequest& stop, std::string& utf8) noexcept {
  try {
    return readPdfText(file, timeLimit, stop, utf8);
  } catch (const std::bad_alloc&) {
    // As readPdfText takes the memory running out under poppler.
    return ReadFailure::kZipBomb;
  } catch (...) {
    return ReadFailure::kDamaged;
  }
}

PackageOutcome readPackage(platform::RawFile& file, const ReadLimits& limits,
                           const StopRequest& stop, TextTarget target, std::string& text,
                           ReadFailure& failure) noexcept {
  try {
    ZipArchive archive(limits, stop);
    if (!archive.open(file)) return PackageOutcome::kNotOpened;
    const PackageKind kind = packageKind(archive);
    if (kind == PackageKind::kNone) return PackageOutcome::kNoDocument;
    failure = readPackageText(archive, kind, text, target);
    return PackageOutcome::kRead;
  } catch (const std::bad_alloc&) {
    text.clear();
    return PackageOutcome::kOutOfMemory;
  } catch (...) {
    text.clear();
    failure = ReadFailure::kDamaged;
    return PackageOutcome::kRead;
  }
}

constexpr FormatReaders kReaders = {kFormatReadersLayout, &readPdf, &readPackage};

}  // namespace
}  // namespace quillonet::documents

extern "C" __attribute__((visibility("default"))) const quillonet::documents::FormatReaders*
quillonet_format_readers() {
  return &quillonet::documents::kReaders;
}
