// A document opened through the document reader and read in blocks: text converted as
// it is read gives the same bytes as converting the whole file, wherever the pieces of
// the reads cut its characters.
#include "core/document_file.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/text_decoding.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using documents::TextEncoding;

std::string readAll(const std::string& path) {
  BlockFile file;
  documents::DocumentBytes bytes;
  EXPECT_EQ(openDocumentFile(file, path, documents::DocumentSwitches{}, bytes), 0);
  std::string all;
  for (std::string_view block = file.nextBlock(); !block.empty(); block = file.nextBlock()) {
    EXPECT_TRUE(block.size() == static_cast<std::size_t>(READ_BLOCK_SIZE) ||
                file.nextBlock().empty())
        << "a short block before the end";
    all.append(block);
  }
  return all;
}

std::string utf16le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(DocumentFile, LargeTextIsConvertedAsItIsRead) {
  const testing::TempDir dir;
  // "ö" (2 bytes), "€" (3) and an emoji (4) at every offset around the 64 KiB the reader
  // looks at and the 256 KiB pieces it reads after them.
  std::string utf8;
  const std::string unit = "x\xC3\xB6y\xE2\x82\xACz\xF0\x9F\x98\x80 ";
  while (utf8.size() < 700'000) utf8 += unit;
  utf8 += "\xC3";  // cut at the very end: taken as it is
  std::u16string sixteen;
  while (sixteen.size() < 400'000) sixteen += u"a\u00E4\xD83D\xDE00 ";
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } rows[] = {
      {"utf8", utf8, TextEncoding::kUtf8},
      {"utf8-bad-after-the-sample", utf8.substr(0, 70'000) + "\xFF\xC3(" + utf8.substr(70'000),
       TextEncoding::kUtf8},
      {"utf16le", utf16le(sixteen), TextEncoding::kUtf16Le},
      {"bytes", std::string(300'000, 'q') + "caf\xE9", TextEncoding::kBytes},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
      // Shifted by 0 to 2 bytes, the characters fall differently on the piece ends.
      const std::string shifted = std::string(cut, 's') + row.bytes;
      const std::string input = row.encoding == TextEncoding::kUtf16Le ? row.bytes : shifted;
      const std::string path = dir.write("doc.txt", input);
      EXPECT_EQ(documents::detectEncoding(input.substr(0, documents::kEncodingSampleSize)),
                row.encoding);
      EXPECT_EQ(readAll(path), documents::toCp1252(input, row.encoding));
    }
  }
}

}  // namespace
}  // namespace quillonet
