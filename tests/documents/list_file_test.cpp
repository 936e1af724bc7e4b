// The list files as the build reads them: the classic CR rules byte for byte, and the
// converted reading that also takes LF line ends and UTF-8 or UTF-16 text.
#include "documents/list_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "documents/text_decoding.h"
#include "persistence/line_file.h"
#include "state/pending_io_error.h"
#include "testing/child_process.h"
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

// The lines as the whole text gives them: converted at once, then split, each line cut
// to what the reader keeps.
Lines wholeTextLines(std::string_view bytes, bool rawDocuments) {
  std::string text(bytes);
  if (!rawDocuments) text = toCp1252(bytes, detectEncoding(bytes.substr(0, kEncodingSampleSize)));
  text = text.substr(0, text.find('\x1a'));
  Lines lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find_first_of(rawDocuments ? "\r" : "\r\n", begin);
    lines.push_back(
        text.substr(begin, std::min(end, text.size()) - begin).substr(0, kListLineKept));
    if (end == std::string::npos) break;
    begin = end + 1;
    if (text[end] == '\r' && begin < text.size() && text[begin] == '\n') ++begin;
  }
  return lines;
}

TEST(ListFile, PiecesGiveTheLinesOfTheWholeText) {
  // Files of several pieces in UTF-8, UTF-16 and plain bytes, with lines far longer than
  // what is kept and characters cut by the pieces' edges.
  std::mt19937 random(15);
  const testing::TempDir dir;
  const std::u16string letters = u"ab\u00E4\u20AC\u4E2D\r\n";
  for (int round = 0; round < 6; ++round) {
    std::u16string text = u"10\r\n";
    while (text.size() < 150'000) {
      const int length = std::uniform_int_distribution<int>(0, 9)(random) == 0 ? 5'000 : 20;
      for (int i = 0; i < length; ++i)
        text += letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
    }
    std::string bytes;
    if (round % 3 == 0) {
      bytes = utf16le(text);
    } else {
      for (const char16_t unit : text) {
        if (unit < 0x80) {
          bytes += static_cast<char>(unit);
        } else if (unit < 0x800 || round % 3 == 2) {
          // Plain bytes in the third kind: the UTF-8 of a character cut to its lead byte.
          bytes += static_cast<char>(0xC0 | (unit >> 6 & 0x1F));
          if (round % 3 == 1) bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
          bytes += static_cast<char>(0xE0 | unit >> 12);
          bytes += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
          bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
      }
    }
    const std::string path = dir.write("list.txt", bytes);
    for (const bool raw : {false, true}) {
      SCOPED_TRACE("round " + std::to_string(round) + (raw ? " raw" : " converted"));
      EXPECT_EQ(readListFile(path, raw).lines, wholeTextLines(bytes, raw));
    }
  }
}

// The address space in use now, in bytes.
rlim_t addressSpaceInUse() {
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

TEST(ListFile, ALongLineIsPassedOverWithoutBeingHeld) {
  if (quillonet::testing::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
  // A stop-word file whose first entry is 256 MB of code 0 (a hole in the file, so it
  // takes no disk space), the entry after it an ordinary word.
  const testing::TempDir dir;
  const std::string head = "10\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";
  const std::string path = dir.write("no_index_words.txt", head);
  std::filesystem::resize_file(path, head.size() + (256u << 20));
  std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nWORDS\r\n";
  for (const bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw" : "converted");
    const quillonet::testing::ChildOutcome outcome =
        quillonet::testing::runInChild([&](std::string& report) {
          // Far less room than the line takes.
          const rlim_t limit = addressSpaceInUse() + (32u << 20);
          const rlimit asLimit{limit, limit};
          if (::setrlimit(RLIMIT_AS, &asLimit) != 0) return;
          const ListFile list = readListFile(path, raw);
          for (const std::string& line : list.lines) {
            const bool zeros = !line.empty() && line.find_first_not_of('\0') == std::string::npos;
            report += (zeros ? std::to_string(line.size()) + " zeros" : line) + "|";
          }
        });
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.report, "10|1|2|3|4|5|250 zeros|WORDS|");
  }
}

TEST(ListFile, MissingFileGivesItsCode) {
  const testing::TempDir dir;
  EXPECT_EQ(readListFile(dir.file("none.txt"), false).openError, 2);
}

}  // namespace
}  // namespace quillonet::documents
