// readPdfText: the text of a PDF file through poppler, every page in reading order, within
// a time limit that holds wherever poppler is, opening the file included.
#pragma once

#include <chrono>
#include <string>

#include "documents/read_failure.h"
#include "documents/read_watch.h"
#include "platform/raw_file.h"

namespace quillonet::documents {

// Appends the text of the PDF open in `file` to `utf8`: a line end between lines and a
// blank line between pages. The file is read through its descriptor only, by position
// (where read() goes on is left as it was). kPasswordProtected when it needs a password,
// kDamaged when poppler cannot load it, kZipBomb when poppler ran out of memory on it,
// kTimeLimit when reading it took longer than `timeLimit` or `stop` asked to stop (then
// nothing is appended). The limit ends the bytes poppler reads from the file, which every
// object, decoder and page of it comes through, and is asked every few drawing
// operators: it holds while the file is opened, inside a page of millions of operators
// or a string of a gigabyte, and over packed content that unpacks to gigabytes.
ReadFailure readPdfText(platform::RawFile& file, std::chrono::milliseconds timeLimit,
                        const StopRequest& stop, std::string& utf8);

}  // namespace quillonet::documents
