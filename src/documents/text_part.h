// readTextPart: one XML part of a package parsed as its bytes unpack, its text going
// straight into the document's text, so that neither the part nor a second copy of its
// text is ever held.
#pragma once

#include <string_view>

#include "documents/extracted_text.h"
#include "documents/read_failure.h"
#include "documents/xml_text.h"
#include "documents/zip_archive.h"

namespace quillonet::documents {

// Appends the text of part `name` of `archive` to `text` as `rules` say. kTimeLimit
// when the archive's time limit has passed before the part; otherwise the failure of
// the part's entry or of its XML, and then `xmlFailed` (when given) says whether it was
// the XML's.
ReadFailure readTextPart(ZipArchive& archive, std::string_view name, const XmlTextRules& rules,
                         ExtractedText& text, bool* xmlFailed = nullptr);

}  // namespace quillonet::documents
