// The one border between the program's 8-bit texts and Qt's QString. Document text and
// the query are UTF-8 in Unicode's words, code page 1252 in the code page words; the
// program's own texts are code page 1252; file-system paths are bytes of
// the system's encoding (UTF-8 on Linux), decoded with the local 8-bit codec. Texts made
// of the program's own words around a path (status bar, caption, messages) are shown as
// paths: their own words are plain ASCII, on which both codecs agree.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quillonet::ui {

// 1252 bytes as text; the codes 128..159 have their 1252 meanings.
QString fromCp1252(std::string_view bytes);
// Text as 1252 bytes: a character that 1252 lacks becomes '?'.
std::string toCp1252(const QString& text);

// A line of UTF-8 text as one block of a text document, character for character: a
// paragraph separator (which the document would take as the end of its block) becomes a
// line separator, a break within the block, and the two characters the document keeps
// for its frames the replacement character. Each takes as many UTF-8 bytes as the one it
// stands for, so that a byte count along the line holds for the block too.
QString fromUtf8Line(std::string_view bytes);

// Path bytes as text, and back.
QString fromLocalPath(std::string_view bytes);
std::string toLocalPath(const QString& text);

}  // namespace quillonet::ui
