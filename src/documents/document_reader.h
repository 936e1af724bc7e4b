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
#include "documents/read_watch.h"
#include "documents/text_decoding.h"
#include "platform/raw_file.h"
#include "support/compatibility.h"

namespace quillonet::documents {

// The words of a failure for the build's report, such as "damaged or truncated".
std::string_view failureReason(ReadFailure failure);

struct DocumentSwitches {
  // Every document read byte for byte, whatever its content.
  bool rawDocuments = false;
  // The words the text is read for: code page words read 1252 text, Unicode's words
  // UTF-8 text.
  WordModel words = WordModel::kCodePage;
  ReadLimits limits;
  // The work that reads documents was asked to stop: a reader gives up at once
  // (kTimeLimit), as past its time limit.
  StopRequest stopRequested;
};

DocumentSwitches documentSwitches(const Compatibility& compatibility);

struct DocumentBytes {
  // 0, or the code of the failed open (see platform/raw_file.h): then nothing else holds.
  std::int32_t openError = 0;
  // The document is the file itself, byte for byte (with rawDocuments the reader of the
  // document opens it itself; otherwise its first bytes are in `text`, the rest in
  // `rest`). False for converted text and for the text of a format reader.
  bool asIs = true;
  // The bytes, or the first of them: 1252 text (empty after a failure).
  std::string text;
  // When open, the document goes on here, after the bytes looked at: as they are
  // (restEncoding kBytes), or to be converted as `text` was: restCarry (a character cut
  // at the end of what was looked at) first, then the file, through a Cp1252Decoder
  // that is not at the start. Large text is so never held whole.
  platform::RawFile rest;
  TextEncoding restEncoding = TextEncoding::kBytes;
  // What the rest becomes: 1252 as it is, or UTF-8 converted even from 8-bit bytes.
  TextTarget restTarget = TextTarget::kCp1252;
  std::string restCarry;
  // Why a format reader gave up: the document is then indexed by its name's words only.
  ReadFailure failure = ReadFailure::kNone;
};

// The bytes of the document at `path`. With rawDocuments the file is not even opened:
// asIs, as a reader of raw bytes would take it. A document that cannot be opened gives
// its code; a read error later ends its bytes where it happened, as for a raw read. A
// failed read of the first bytes of a text leaves `rest` open with the failure's code in
// its lastError(), for the reader of the text to see.
DocumentBytes readDocument(std::string_view path, const DocumentSwitches& switches);

// The same for the document already open in `file` (at its first byte), named `path`:
// it is opened once, and every reader of it, poppler's and libzip's included, reads that
// descriptor; the name is never opened again, so whatever takes its place meanwhile
// (another file, a FIFO) is never read. Not for rawDocuments.
DocumentBytes readDocument(platform::RawFile file, std::string_view path,
                           const DocumentSwitches& switches);

}  // namespace quillonet::documents
