// The zip packages of documents: which kind a zip file is (told by its own content:
// the mimetype entry of OpenDocument and EPUB, the content types of Office Open XML),
// and the text of each kind.
#pragma once

#include <string>

#include "documents/read_failure.h"
#include "documents/text_decoding.h"
#include "documents/zip_archive.h"

namespace quillonet::documents {

enum class PackageKind {
  kNone,  // a zip file that is no document: read as it is
  kOpenDocument,
  kWordprocessing,
  kSpreadsheet,
  kPresentation,
  kEpub,
};

// The kind of the open archive; kNone when it is none of the above. A failure while
// telling (an unreadable mimetype) leaves it kNone.
PackageKind packageKind(ZipArchive& archive);

// The text of a package of `kind` (not kNone) into `text` (replaced), as the program
// reads text (code page 1252, CR LF line ends; see ExtractedText), made as the parts
// unpack and held once: OpenDocument's
// paragraphs, headings and table cells in document order; a word-processing body's
// paragraphs and table cells; a workbook's shared strings; a presentation's slides in
// their order; an EPUB's chapters in spine order. An encrypted OpenDocument file is
// kPasswordProtected; kTimeLimit when the archive's time limit passed before one of the
// parts of the text or while it unpacked. After a failure `text` is empty. With the
// target kUtf8 the text is UTF-8.
ReadFailure readPackageText(ZipArchive& archive, PackageKind kind, std::string& text,
                            TextTarget target = TextTarget::kCp1252);

}  // namespace quillonet::documents
