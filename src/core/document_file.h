// openDocumentFile: a document opened for block reading through the document reader, so
// that word extraction and the quick view read the same bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/block_file.h"
#include "documents/document_reader.h"

namespace quillonet {

// Opens the document at `path` in `file`: the file itself when the reader takes it as
// it is, otherwise the reader's text, which `bytes` receives and must hold while the
// file is read. 0, or the code of the failed open (nothing is then open).
std::int32_t openDocumentFile(BlockFile& file, std::string_view path,
                              const documents::DocumentSwitches& switches,
                              documents::DocumentBytes& bytes);

// The same for a document already read: its first bytes and the rest of its file (both
// taken over from `bytes`), the file itself, or `bytes`' text, which must stay in place.
std::int32_t openDocumentFile(BlockFile& file, std::string_view path,
                              documents::DocumentBytes& bytes);

}  // namespace quillonet
