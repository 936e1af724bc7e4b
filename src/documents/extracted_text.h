// ExtractedText: the text a format reader takes out of the XML parts of one document,
// made as the program reads text while the parts are parsed: code page 1252 with CR LF
// line ends, each run of white space one blank, no empty lines and no blanks at a line's
// ends. The text is written once, into the string it is given, and never copied whole:
// the parts' UTF-8 passes through a small buffer of its own on its way there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "documents/text_decoding.h"

namespace quillonet::documents {

class ExtractedText {
 public:
  // Appends to `text`, which must outlive this object, in 1252 or in UTF-8.
  explicit ExtractedText(std::string& text, TextTarget target = TextTarget::kCp1252);
  ExtractedText(const ExtractedText&) = delete;
  ExtractedText& operator=(const ExtractedText&) = delete;

  // Room for `bytes` more, as a part's declared size promises: a text grows no longer
  // than the markup it comes from.
  void expect(std::size_t bytes);
  // Character data in UTF-8: each run of white space (the markup's line ends included)
  // is one blank, and none begins a line.
  void characters(std::string_view utf8);
  // Where an element stands for a blank or a tab.
  void blank();
  void tab();
  // Ends the line begun, if any; blanks at its end are dropped.
  void endLine();
  // Converts what the buffer still holds: the text is whole.
  void finish();

 private:
  void putBlanks();
  void put(std::string_view utf8);
  void convert(bool last);

  std::string& m_text;
  Cp1252Decoder m_decoder;
  // UTF-8 put but not yet converted.
  std::string m_buffer;
  // Blanks at the end of what was put, kept back until something follows them.
  std::size_t m_blanks = 0;
  bool m_empty;
  // The last byte put.
  char m_last;
};

}  // namespace quillonet::documents
