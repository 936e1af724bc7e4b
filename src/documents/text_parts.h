// TextParts: the XML parts of one package that give its text, parsed one after the
// other as their bytes unpack, their text going straight into the document's text: no
// part and no second copy of the text is ever held, and one parser serves every part.
#pragma once

#include <string_view>

#include "documents/extracted_text.h"
#include "documents/read_failure.h"
#include "documents/xml_text.h"
#include "documents/zip_archive.h"

namespace quillonet::documents {

class TextParts {
 public:
  // The parts are read from `archive` by `rules` into `text`; all three outlive this.
  TextParts(ZipArchive& archive, const XmlTextRules& rules, ExtractedText& text)
      : m_archive(archive), m_text(text), m_parser(rules, text) {}

  // Appends the text of part `name`. kTimeLimit when the archive's time limit has
  // passed before the part; otherwise the failure of the part's entry or of its XML,
  // and then `xmlFailed` (when given) says whether it was the XML's.
  ReadFailure read(std::string_view name, bool* xmlFailed = nullptr);

 private:
  ZipArchive& m_archive;
  ExtractedText& m_text;
  XmlTextParser m_parser;
  bool m_used = false;
};

}  // namespace quillonet::documents
