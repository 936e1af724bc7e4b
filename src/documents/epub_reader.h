// readEpubText: the text of an EPUB book, its XHTML chapters in spine order with the
// tags left out.
#pragma once

#include <string>

#include "documents/extracted_text.h"
#include "documents/read_failure.h"
#include "documents/zip_archive.h"

namespace quillonet::documents {

// Appends the book's text (a line per paragraph, heading or list item) to `text`.
// kDamaged when the container, the package file or a chapter cannot be read;
// kPasswordProtected when a chapter cannot be read and the book lists encrypted parts;
// kTimeLimit when the archive's time limit passes before a chapter.
ReadFailure readEpubText(ZipArchive& archive, ExtractedText& text);

}  // namespace quillonet::documents
