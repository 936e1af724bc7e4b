// PDF files made by the tests to be hard on a reader: a page whose content unpacks to far
// more than the file holds, a string of a hundred megabytes, a file whose cross-reference
// must be rebuilt from every line. PDF lets a page's content be many streams read as one,
// so one small flate-packed stream listed many times makes hundreds of megabytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillonet::testing {

struct ContentPiece {
  std::string bytes;  // packed once, into one stream
  int times = 1;      // listed this many times in a row in the page's content
};

// A one-page PDF (Helvetica as /F1) whose page content is the pieces in their order.
std::string pagePdf(const std::vector<ContentPiece>& pieces);

// The page shows "first words", then `megabytes` MB of blanks: no operator at all.
std::string packedBlanksPdf(int megabytes);
// The page shows one string of `megabytes` MB.
std::string hugeStringPdf(int megabytes);
// A PDF with no cross-reference whose one object is followed by `lineEnds` empty
// lines: opening it, poppler reads every line to rebuild the cross-reference.
std::string unindexedPdf(std::size_t lineEnds);

}  // namespace quillonet::testing
