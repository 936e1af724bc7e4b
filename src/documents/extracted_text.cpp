/*
 * Tidies character data into lines: white space is held back as a count, words go into a UTF-8
 * buffer, and the decoder moves that buffer into the caller's string. Held blanks are written only
 * when a word or tab follows, so a line end drops them. finish() must come last, or buffered text
 * stays behind.
 */
#include "documents/extracted_text.h"

namespace quillonet::documents {
namespace {

// The UTF-8 put is converted in pieces of about this size.
constexpr std::size_t kBufferSize = 64 * 1024;

bool isWhiteSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

ExtractedText::ExtractedText(std::string& text, TextTarget target)
    : m_text(text),
      m_decoder(TextEncoding::kUtf8, /*atStart=*/text.empty(), target),
      m_empty(text.empty()),
      m_last(text.empty() ? '\0' : text.back()) {}

void ExtractedText::expect(std::size_t bytes) { m_text.reserve(m_text.size() + bytes); }

void ExtractedText::characters(std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    if (isWhiteSpace(utf8[at])) {
      if (m_blanks == 0 && !m_empty && m_last != '\n' && m_last != '\t') m_blanks = 1;
      ++at;
      continue;
    }
    // Words with one blank between them stay as they are: put at once.
    std::size_t end = at + 1;
    for (;;) {
      while (end < utf8.size() && !isWhiteSpace(utf8[end])) ++end;
      // For "a b  c" this stops after "a b". A blank ending the piece stops it too, as the next
      // call may continue the white space.
      if (end + 1 >= utf8.size() || utf8[end] != ' ' || isWhiteSpace(utf8[end + 1])) break;
      end += 2;
    }
    putBlanks();
    put(utf8.substr(at, end - at));
    at = end;
  }
}

void ExtractedText::blank() { ++m_blanks; }

void ExtractedText::tab() {
  putBlanks();
  put("\t");
}

void ExtractedText::endLine() {
  m_blanks = 0;
  // Elements closing together give one line end, since m_last is then already '\n'.
  if (!m_empty && m_last != '\n') put("\r\n");
}

void ExtractedText::finish() {
  m_blanks = 0;
  convert(/*last=*/true);
}

void ExtractedText::putBlanks() {
  m_buffer.append(m_blanks, ' ');
  m_blanks = 0;
}

void ExtractedText::put(std::string_view utf8) {
  m_buffer.append(utf8);
  m_empty = false;
  // Needs a non-empty piece; m_last outlives the buffer, which convert() may empty.
  m_last = utf8.back();
  if (m_buffer.size() >= kBufferSize) convert(/*last=*/false);
}

void ExtractedText::convert(bool last) {
  const std::size_t used = m_decoder.convert(m_buffer, last, m_text);
  m_buffer.erase(0, used);
}

}  // namespace quillonet::documents
