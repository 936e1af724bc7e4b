// readDocument: the one place that decides which bytes the readers of a document (word
// extraction and the quick view) see: the file itself, its text converted from UTF-8 or
// UTF-16 into code page 1252, or the text a format reader took out of a PDF,
// OpenDocument, Office or EPUB file. A plain function with no shared state: any number
// of threads may call it at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "documents/read_failure.h"
#include "platform/raw_file.h"
#include "support/compatibility.h"

namespace quillonet::documents {

// The words of a failure for the build's report, such as "damaged or truncated".
std::string_view failureReason(ReadFailure failure);

struct DocumentSwitches {
  // Every document read byte for byte, whatever its content.
  bool rawDocuments = false;
  ReadLimits limits;
};

DocumentSwitches documentSwitches(const Compatibility& compatibility);

struct DocumentBytes {
  // 0, or the code of the failed open (see platform/raw_file.h): then nothing else holds.
  std::int32_t openError = 0;
  // The document is read as the file itself, byte for byte: its first bytes are in
  // `text` and `rest` stands open after them (with rawDocuments neither: the reader of
  // the document opens it itself).
  bool asIs = true;
  platform::RawFile rest;
  // Otherwise its bytes: 1252 text, empty after a failure.
  std::string text;
  // Why a format reader gave up: the document is then indexed by its name's words only.
  ReadFailure failure = ReadFailure::kNone;
};

// The bytes of the document at `path`. With rawDocuments the file is not even opened:
// asIs, as a reader of raw bytes would take it. A document that cannot be opened gives
// its code; a read error later ends its bytes where it happened, as for a raw read.
DocumentBytes readDocument(std::string_view path, const DocumentSwitches& switches);

}  // namespace quillonet::documents
