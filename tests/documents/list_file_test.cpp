// The list files as the build reads them: the classic CR rules byte for byte, and the
// converted reading that also takes LF line ends and UTF-8 or UTF-16 text.
#include "documents/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/line_file.h"
#include "state/pending_io_error.h"
#include "testing/temp_dir.h"

namespace quillonet::documents {
namespace {

using Lines = std::vector<std::string>;

// The lines as the text-file layer's readLine/skipLine/atEnd give them: the classic
// reading, which the raw rules must match exactly.
Lines lineFileLines(const std::string& path) {
  PendingIoError error;
  LineFile file(error);
  file.assign(path);
  file.openForReading();
  Lines lines;
  while (!file.atEnd()) {
    lines.emplace_back(file.readLine(1'000'000));
    file.skipLine();
  }
  file.close();
  return lines;
}

TEST(ListFile, RawRulesAreThoseOfTheTextFileLayer) {
  const testing::TempDir dir;
  const std::string cases[] = {
      "",
      "10",
      "10\r\n",
      "10\r\nA\r\nB",
      "10\r\nA\r\n\r\n",
      "10\nA\nB\n",
      "10\rA\r\rB\r\n",
      "10\r\n\nA\r\n",
      "10\r\nA\x1a\r\nB\r\n",
      "\xEF\xBB\xBF"
      "10\r\n*.TXT\r\n",
      "10\r\n\xC3\xB6\r\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    const std::string path = dir.write("list.txt", bytes);
    EXPECT_EQ(listFileLines(bytes, /*rawDocuments=*/true), lineFileLines(path));
    EXPECT_EQ(readListFile(path, true).lines, lineFileLines(path));
  }
}

std::string utf16le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(ListFile, ConvertedReadingTable) {
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } rows[] = {
      {"lf-line-ends", "10\nthe\nand\n", {"10", "the", "and"}},
      {"cr-lf-as-before", "10\r\nthe\r\nand", {"10", "the", "and"}},
      {"cr-alone-as-before", "10\rthe", {"10", "the"}},
      {"mixed", "10\r\n\nthe\r\rx", {"10", "", "the", "", "x"}},
      {"utf8-mark-dropped",
       "\xEF\xBB\xBF"
       "10\n\xC3\xBC"
       "ber\n",
       {"10",
        "\xFC"
        "ber"}},
      {"utf8-without-mark",
       "10\nStra\xC3\x9F"
       "e\n",
       {"10",
        "Stra\xDF"
        "e"}},
      {"latin1-stays", "10\nM\xFCller\n", {"10", "M\xFCller"}},
      {"utf16le", utf16le(u"10\r\n*.TXT\n\u00E4\n"), {"10", "*.TXT", "\xE4"}},
      {"byte-26-ends-the-text", "10\nA\x1a\nB\n", {"10", "A"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(listFileLines(row.bytes, /*rawDocuments=*/false), row.lines);
  }
  // Read byte for byte, an LF-only file is one long line, whose version line is wrong.
  EXPECT_EQ(listFileLines("10\nthe\n", true), Lines{"10\nthe\n"});
}

TEST(ListFile, MissingFileGivesItsCode) {
  const testing::TempDir dir;
  EXPECT_EQ(readListFile(dir.file("none.txt"), false).openError, 2);
}

}  // namespace
}  // namespace quillonet::documents
