// readPdfText: the text of a PDF file through poppler, every page in reading order, within
// a time limit that holds inside a page too.
#pragma once

#include <chrono>
#include <string>

#include "documents/read_failure.h"

namespace quillonet::documents {

// Appends the text of the PDF at `path` to `utf8`: a line end between lines and a blank
// line between pages. kPasswordProtected when it needs a password, kDamaged when poppler
// cannot load it, kTimeLimit when reading it took longer than `timeLimit` (then nothing is
// appended). The limit is asked every few drawing operators of a page, so a page of
// millions of them is cut off too; loading the file and putting one page's text in
// reading order are not interrupted.
ReadFailure readPdfText(const std::string& path, std::chrono::milliseconds timeLimit,
                        std::string& utf8);

}  // namespace quillonet::documents
