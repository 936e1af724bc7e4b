/*
 * Converts between byte strings and QString, code page 1252 one character at a time and UTF-8 or
 * local paths through Qt's codecs; the functions share no state and give no sign when a character
 * had to be replaced.
 */
#include "ui/text_convert.h"

#include <QByteArray>
#include <QList>

#include "support/cp1252.h"

namespace quillonet::ui {

QString fromCp1252(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char byte : bytes) {
    // Plain char may be signed: without the cast, byte 0x80 would go in as -128 instead of 128.
    const char32_t character = cp1252ToUnicode(static_cast<unsigned char>(byte));
    // Every 1252 character lies in the Basic Multilingual Plane.
    text.append(QChar(static_cast<char16_t>(character)));
  }
  return text;
}

std::string toCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Goes by code points, not UTF-16 units, so a character stored as a surrogate pair gives one '?'
  // and not two.
  for (const char32_t character : text.toUcs4()) {
    const int byte = unicodeToCp1252(character);
    bytes += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return bytes;
}

QString fromUtf8Line(std::string_view bytes) {
  QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // Each replacement is one unit for one, so positions in the decoded text stay valid.
  for (QChar& character : text) {
    if (character == QChar::ParagraphSeparator) {
      character = QChar::LineSeparator;
    } else if (character.unicode() == 0xFDD0 || character.unicode() == 0xFDD1) {
      character = QChar::ReplacementCharacter;
    }
  }
  return text;
}

QString fromLocalPath(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toLocalPath(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace quillonet::ui
