// The text encodings of documents: what the first 64 KiB show, and the conversion of
// UTF-8 and UTF-16 into code page 1252.
#include "documents/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet::documents {
namespace {

// Splits each code unit into two bytes, so U+20AC becomes AC 20 in little-endian order and 20 AC
// in big-endian. It adds no byte order mark, which the rows put in front themselves, and passes
// lone surrogates through unchanged.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct Row {
  const char* name;
  std::string input;
  TextEncoding encoding;
  std::string cp1252;
};

TEST(TextDecoding, EncodingAndConversionTable) {
  // Two bytes and kEncodingSampleSize - 3 letters are one byte short of a full sample. The C3 that
  // a row appends is thus the sample's last byte, where a cut character still counts as UTF-8.
  const std::string sample = "\xC3\xA4" + std::string(kEncodingSampleSize - 3, 'a');
  const Row rows[] = {
      {"ascii-only", "plain text", TextEncoding::kBytes, "plain text"},
      {"empty", "", TextEncoding::kBytes, ""},
      {"umlauts", "K\xC3\xB6nig J\xC3\xBCrgen", TextEncoding::kUtf8, "K\xF6nig J\xFCrgen"},
      {"euro-and-quotes", "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", TextEncoding::kUtf8,
       "\x80 \x93q\x94"},
      {"chinese-becomes-blanks", "a\xE4\xB8\xAD\xE6\x96\x87z", TextEncoding::kUtf8, "a  z"},
      {"beyond-bmp-is-one-blank", "a\xF0\x9F\x98\x80z", TextEncoding::kUtf8, "a z"},
      {"c1-control-1252-lacks", "a\xC2\x80z", TextEncoding::kUtf8, "a z"},
      {"mark-alone", "\xEF\xBB\xBFplain", TextEncoding::kUtf8, "plain"},
      {"mark-then-latin1", "\xEF\xBB\xBF\xE9t\xE9", TextEncoding::kUtf8, "\xE9t\xE9"},
      {"latin1-stays-bytes", "caf\xE9 M\xFCller", TextEncoding::kBytes, "caf\xE9 M\xFCller"},
      {"overlong-is-bytes", "a\xC0\xAFz \xC3\xB6", TextEncoding::kBytes, "a\xC0\xAFz \xC3\xB6"},
      {"surrogate-is-bytes", "\xED\xA0\x80 \xC3\xB6", TextEncoding::kBytes,
       "\xED\xA0\x80 \xC3\xB6"},
      {"cut-at-short-end-is-bytes", "\xC3\xB6 \xC3", TextEncoding::kBytes, "\xC3\xB6 \xC3"},
      {"cut-at-sample-end-is-utf8", sample + "\xC3", TextEncoding::kUtf8,
       "\xE4" + sample.substr(2) + "\xC3"},
      {"multi-byte-only-after-the-sample-is-bytes",
       std::string(kEncodingSampleSize, 'b') + "\xC3\xB6\xFF\xC3", TextEncoding::kBytes, ""},
      {"utf16le", "\xFF\xFE" + utf16(u"Gr\u00F6\u00DFe \u20AC\u4E2D", false),
       TextEncoding::kUtf16Le,
       "Gr\xF6\xDF"
       "e \x80 "},
      {"utf16be", "\xFE\xFF" + utf16(u"\u00C4pfel", true), TextEncoding::kUtf16Be, "\xC4pfel"},
      {"utf16-pair-and-lone-surrogate",
       "\xFF\xFE" + utf16(u"a\xD83D\xDE00"
                          u"b\xDC00"
                          u"c",
                          false),
       TextEncoding::kUtf16Le, "a b c"},
      {"utf16-odd-last-byte-dropped", "\xFF\xFE" + utf16(u"ab", false) + "x",
       TextEncoding::kUtf16Le, "ab"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TextEncoding encoding = detectEncoding(row.input.substr(0, kEncodingSampleSize));
    EXPECT_EQ(encoding, row.encoding);
    // An empty expectation for a non-empty input means that only the detection is checked, as in
    // the row whose multi-byte characters come after the sample. The empty input itself is still
    // converted.
    if (!row.cp1252.empty() || row.input.empty()) {
      EXPECT_EQ(toCp1252(row.input, encoding), row.cp1252);
    }
  }
}

TEST(TextDecoding, InvalidSequenceAfterTheSampleIsTakenByteForByte) {
  // The first 64 KiB decide; what goes wrong later is kept as it is.
  const std::string head = std::string(kEncodingSampleSize - 2, 'x') + "\xC3\xA4";
  // Faults and a valid character alternate: FF and the C3 before a blank stay as they are, C3 B6
  // still becomes F6, and E2 82, cut off by the end, stays too.
  const std::string text = head + " \xFF\xC3 \xC3\xB6 \xE2\x82";
  // The head fills the sample exactly, its last character ending on the last byte, so detection
  // sees none of the faults behind it.
  ASSERT_EQ(detectEncoding(text.substr(0, kEncodingSampleSize)), TextEncoding::kUtf8);
  EXPECT_EQ(toCp1252(text, TextEncoding::kUtf8),
            std::string(kEncodingSampleSize - 2, 'x') + "\xE4 \xFF\xC3 \xF6 \xE2\x82");
}

TEST(TextDecoding, PiecesGiveTheSameTextHoweverTheyAreCut) {
  const std::string utf8 =
      "\xEF\xBB\xBFK\xC3\xB6nig \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3 end\xE2\x82";
  const std::string le = "\xFF\xFE" + utf16(u"\u00C4b\xD83D\xDE00z", false) + "q";
  for (const auto& [text, encoding] :
       {std::pair{utf8, TextEncoding::kUtf8}, std::pair{le, TextEncoding::kUtf16Le}}) {
    const std::string whole = toCp1252(text, encoding);
    // Pieces of one byte cut a character at each inner position; five bytes are more than the
    // longest character, which has four.
    for (std::size_t piece = 1; piece <= 5; ++piece) {
      SCOPED_TRACE(piece);
      Cp1252Decoder decoder(encoding);
      std::string out;
      std::string pending;
      for (std::size_t at = 0; at < text.size(); at += piece) {
        pending += text.substr(at, piece);
        // True for the final piece, even a short one: 7 bytes in pieces of 3 reach it at 6, since
        // 9 >= 7. It tells the decoder that an unfinished character gets no more bytes.
        const bool last = at + piece >= text.size();
        // The return value is the number of bytes used; what is left stays in front of the next
        // piece.
        pending.erase(0, decoder.convert(pending, last, out));
      }
      EXPECT_EQ(out, whole);
    }
  }
}

TEST(TextDecoding, FileNameRule) {
  EXPECT_TRUE(isMultiByteUtf8("J\xC3\xBCrgen"));
  EXPECT_FALSE(isMultiByteUtf8("plain"));
  EXPECT_FALSE(isMultiByteUtf8("M\xFCller"));
  // A lead byte without its continuation does not count as a multi-byte character.
  EXPECT_FALSE(isMultiByteUtf8("cut\xC3"));
}

}  // namespace
}  // namespace quillonet::documents
