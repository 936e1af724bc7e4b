// The text encodings of documents: which one a document's first bytes show (UTF-8,
// UTF-16 with its byte-order mark, or plain 8-bit bytes), and the conversion of such
// text into the program's code page 1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillonet::documents {

// UTF-8 is recognised from this many bytes at the start of a document.
inline constexpr std::size_t kEncodingSampleSize = 64 * 1024;

enum class TextEncoding { kBytes, kUtf8, kUtf16Le, kUtf16Be };

// What a document's text becomes: code page 1252 (the code page words), or UTF-8
// (Unicode's words), where a byte of 8-bit text, and a byte of UTF-8 that is not
// well-formed, is its 1252 character.
enum class TextTarget { kCp1252, kUtf8 };

// The encoding of a document that begins with `head`, its first kEncodingSampleSize
// bytes (all of it when shorter). UTF-16 when it begins with a UTF-16 byte-order mark;
// UTF-8 when it begins with the UTF-8 mark, or when `head` is well-formed UTF-8 holding
// at least one multi-byte sequence (a sequence cut by the end of a full-size sample is
// allowed, one cut by the end of a shorter document is not). Otherwise kBytes: the
// document is read byte for byte.
TextEncoding detectEncoding(std::string_view head);

// Appends `text` in `encoding` to `out` as 1252 bytes: each character becomes its 1252
// byte, a character 1252 lacks becomes a blank, and a byte-order mark at the start is
// dropped. UTF-8 that is not well-formed is taken byte for byte where it goes wrong;
// in UTF-16 an unpaired surrogate becomes a blank and an odd last byte is dropped.
// kBytes appends the bytes as they are.
void appendAsCp1252(std::string_view text, TextEncoding encoding, std::string& out);

// The same for a whole text, into a new string.
std::string toCp1252(std::string_view text, TextEncoding encoding);

// The conversion of a text that arrives in pieces. convert() appends the 1252 bytes of
// the piece `text` to `out` and returns how many of its bytes it used: all of them when
// `last`, otherwise perhaps not a character cut by the piece's end (at most 3 bytes),
// which the caller puts before the next piece. The result is that of toCp1252 over the
// whole text, however it was cut.
// With the target kUtf8 it appends UTF-8 instead, as appendAsUtf8 does.
class Cp1252Decoder {
 public:
  // `atStart` false: the text goes on from an earlier decoder (its mark is behind it).
  explicit Cp1252Decoder(TextEncoding encoding, bool atStart = true,
                         TextTarget target = TextTarget::kCp1252)
      : m_encoding(encoding), m_atStart(atStart), m_target(target) {}
  std::size_t convert(std::string_view text, bool last, std::string& out);

 private:
  TextEncoding m_encoding;
  bool m_atStart;
  TextTarget m_target;
};

// Appends `text` in `encoding` to `out` as UTF-8: a byte-order mark at the start is
// dropped, a byte of kBytes text and a byte of UTF-8 that is not well-formed become
// their 1252 characters, and in UTF-16 an unpaired surrogate becomes a blank and an odd
// last byte is dropped.
void appendAsUtf8(std::string_view text, TextEncoding encoding, std::string& out);
// appendAsCp1252 or appendAsUtf8.
void appendAs(TextTarget target, std::string_view text, TextEncoding encoding, std::string& out);

// True when `text` would be read as UTF-8 by detectEncoding (well-formed with at least
// one multi-byte sequence, or the UTF-8 mark first) and is not cut: the rule for the
// words of a file name.
bool isMultiByteUtf8(std::string_view text);

}  // namespace quillonet::documents
