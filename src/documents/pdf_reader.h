// readPdfText: the text of a PDF file through poppler, every page in reading order.
#pragma once

#include <chrono>
#include <string>

#include "documents/read_failure.h"

namespace quillonet::documents {

// Appends the text of the PDF at `path` to `utf8`: a line end between lines and a blank
// line between pages. kPasswordProtected when it needs a password, kDamaged when poppler
// cannot load it, kTimeLimit when its pages took longer than `timeLimit` (checked after
// each page; then nothing is appended).
ReadFailure readPdfText(const std::string& path, std::chrono::milliseconds timeLimit,
                        std::string& utf8);

}  // namespace quillonet::documents
