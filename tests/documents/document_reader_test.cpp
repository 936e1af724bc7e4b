// The document reader over files made by real producers (tests/documents/fixtures, see
// its README) and over hand-made broken ones: the lines every reader gives, the failures
// it reports, and the limits it keeps.
#include "documents/document_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "documents/xml_text.h"
#include "testing/hostile_pdf.h"
#include "testing/package_parts.h"
#include "testing/temp_dir.h"

namespace quillonet::documents {
namespace {

using Lines = std::vector<std::string>;

const std::string kFixtures = QUILLONET_FIXTURE_DIR;

// The text split at its CR LF line ends.
Lines linesOf(const std::string& text) {
  Lines lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

DocumentBytes read(const std::string& path, DocumentSwitches switches = {}) {
  return readDocument(path, switches);
}

TEST(DocumentReader, EachReaderGivesTheLinesOfItsDocument) {
  const struct {
    const char* file;
    Lines lines;
  } rows[] = {
      {"letter.pdf",
       {"Portable letter from the lighthouse keeper. Second line of the first page.", "", "-2-", "",
        "Page two speaks of J\xFCrgen and the tide."}},
      {"report.docx",
       {"Harbour report", "The harbour of K\xF6ln holds forty barges.", "Vessel", "Cargo", "Amsel",
        "gravel", "Drossel", "timber", "Second chapter", "J\xFCrgen counted the lanterns."}},
      {"report.odt",
       {"Harbour report", "The harbour of K\xF6ln holds forty barges.", "Vessel", "Cargo", "Amsel",
        "gravel", "Drossel", "timber", "Second chapter", "J\xFCrgen counted the lanterns."}},
      {"report.epub",
       {"Harbour report", "Harbour report", "The harbour of K\xF6ln holds forty barges.", "Vessel",
        "Cargo", "Amsel", "gravel", "Drossel", "timber", "Second chapter",
        "J\xFCrgen counted the lanterns."}},
      {"sheet.xlsx", {"Fruit", "Count", "Aprikose", "Banane", "M\xFCsli"}},
      {"sheet.ods", {"Fruit", "Count", "Aprikose", "12", "Banane", "7", "M\xFCsli", "3"}},
      {"slides.pptx",
       {"Opening slide", "Welcome aboard the ferry", "Closing slide",
        "Farewell from Stra\xDF"
        "e"}},
      {"slides.odp",
       {"Opening slide", "Welcome aboard the ferry", "Closing slide",
        "Farewell from Stra\xDF"
        "e"}},
      {"text/utf16le.u16",
       {"Sixteen Gr\xF6\xDF"
        "e little"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const DocumentBytes bytes = read(kFixtures + "/" + row.file);
    EXPECT_EQ(bytes.failure, ReadFailure::kNone);
    EXPECT_FALSE(bytes.asIs);
    EXPECT_EQ(linesOf(bytes.text), row.lines);
  }
}

TEST(DocumentReader, BrokenDocumentsAreReportedWithNoText) {
  const struct {
    const char* file;
    ReadFailure failure;
  } rows[] = {
      {"broken/truncated.pdf", ReadFailure::kDamaged},
      {"broken/locked.pdf", ReadFailure::kPasswordProtected},
      {"broken/locked.odt", ReadFailure::kPasswordProtected},
      {"broken/locked.epub", ReadFailure::kPasswordProtected},
      {"broken/cut.odt", ReadFailure::kDamaged},
      {"broken/cut.docx", ReadFailure::kDamaged},
      {"broken/cut.xlsx", ReadFailure::kDamaged},
      {"broken/cut.pptx", ReadFailure::kDamaged},
      {"broken/cut.epub", ReadFailure::kDamaged},
      {"broken/crc.docx", ReadFailure::kDamaged},
      {"broken/bomb.docx", ReadFailure::kZipBomb},
      {"broken/laughs.docx", ReadFailure::kEntityDeclaration},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const DocumentBytes bytes = read(kFixtures + "/" + row.file);
    EXPECT_EQ(bytes.failure, row.failure);
    EXPECT_FALSE(bytes.asIs);
    EXPECT_EQ(bytes.text, "");
    EXPECT_FALSE(failureReason(row.failure).empty());
  }
}

TEST(DocumentReader, AnEncryptedPdfThatOpensWithoutAPasswordIsRead) {
  // As a PDF viewer opens it: only a file that asks for a password is passed over.
  const DocumentBytes bytes = read(kFixtures + "/encrypted/owner-only.pdf");
  EXPECT_EQ(bytes.failure, ReadFailure::kNone);
  EXPECT_NE(bytes.text.find("lighthouse keeper"), std::string::npos);
}

TEST(DocumentReader, TheContentDecidesNotTheName) {
  const testing::TempDir dir;
  const std::string pdfAsText =
      dir.write("letter.txt", testing::readFile(kFixtures + "/letter.pdf"));
  EXPECT_NE(read(pdfAsText).text.find("lighthouse"), std::string::npos);
  const std::string docxAsBin =
      dir.write("report.bin", testing::readFile(kFixtures + "/report.docx"));
  EXPECT_NE(read(docxAsBin).text.find("lanterns"), std::string::npos);
  // A text that speaks of PDF files early on is still a text; a file that begins with
  // the header is a PDF, damaged when poppler cannot read it.
  const std::string aboutPdf =
      dir.write("about.md", "Every PDF file begins with %PDF-1.7 and a line end.\n");
  EXPECT_TRUE(read(aboutPdf).asIs);
  EXPECT_EQ(read(aboutPdf).failure, ReadFailure::kNone);
  const std::string notPdf = dir.write("broken.txt", "%PDF-1.7 and nothing more\n");
  EXPECT_EQ(read(notPdf).failure, ReadFailure::kDamaged);
  // A zip file that is no document, and a damaged one that is not named as one, are
  // read as they are.
  const std::string zip = dir.write("cut.zip", testing::readFile(kFixtures + "/broken/cut.odt"));
  EXPECT_TRUE(read(zip).asIs);
  // An Office document saved with a password is a compound file.
  const std::string locked =
      dir.write("locked.docx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
  EXPECT_EQ(read(locked).failure, ReadFailure::kPasswordProtected);
  const std::string oldDoc =
      dir.write("old.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
  EXPECT_TRUE(read(oldDoc).asIs);
}

TEST(DocumentReader, RawDocumentsAreNeverOpenedByTheReader) {
  DocumentSwitches raw;
  raw.rawDocuments = true;
  for (const char* file : {"letter.pdf", "report.docx", "text/utf8.txt", "missing.txt"}) {
    SCOPED_TRACE(file);
    const DocumentBytes bytes = read(kFixtures + "/" + file, raw);
    EXPECT_TRUE(bytes.asIs);
    EXPECT_EQ(bytes.openError, 0);
  }
  EXPECT_EQ(read(kFixtures + "/missing.txt").openError, 2);
  // Read as it is, a document comes with the bytes looked at and the file open after them.
  const DocumentBytes latin1 = read(kFixtures + "/text/latin1.lat");
  EXPECT_TRUE(latin1.asIs);
  EXPECT_EQ(latin1.text, testing::readFile(kFixtures + "/text/latin1.lat"));
  EXPECT_TRUE(latin1.rest.isOpen());
}

TEST(DocumentReader, LimitsGiveUp) {
  DocumentSwitches switches;
  switches.limits.timeLimit = std::chrono::milliseconds(0);
  EXPECT_EQ(read(kFixtures + "/letter.pdf", switches).failure, ReadFailure::kTimeLimit);
  // A package has no time limit; a stop asked meanwhile gives it up before the next of
  // its parts.
  const char* const packages[] = {"report.docx", "report.odt", "report.epub", "slides.pptx"};
  for (const char* file : packages) {
    SCOPED_TRACE(file);
    EXPECT_EQ(read(kFixtures + "/" + file, switches).failure, ReadFailure::kNone);
  }
  switches.stopRequested = [] { return true; };
  for (const char* file : packages) {
    SCOPED_TRACE(file);
    EXPECT_EQ(read(kFixtures + "/" + file, switches).failure, ReadFailure::kTimeLimit);
  }
  switches.stopRequested = {};
  // One page that would draw for hours is cut off part of the way through it.
  switches.limits.timeLimit = std::chrono::milliseconds(100);
  const DocumentBytes endless = read(kFixtures + "/broken/endless-page.pdf", switches);
  EXPECT_EQ(endless.failure, ReadFailure::kTimeLimit);
  EXPECT_FALSE(endless.asIs);
  EXPECT_EQ(endless.text, "");

  // All entries together: the document part of report.docx is a few kilobytes.
  switches = {};
  switches.limits.unpackedMax = 1000;
  EXPECT_EQ(read(kFixtures + "/report.docx", switches).failure, ReadFailure::kZipBomb);
  // The ratio of an entry, also below the size it is checked from.
  switches = {};
  switches.limits.ratioFreeBelow = 0;
  switches.limits.ratioMax = 1;
  EXPECT_EQ(read(kFixtures + "/report.docx", switches).failure, ReadFailure::kZipBomb);
}

TEST(DocumentReader, ThePdfTimeLimitAndStopHoldWhereverPopplerIs) {
  // Without their limit each of these takes seconds: content that gives the page no
  // operator to stop at, a string that is one token, a file poppler reads whole to open.
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const testing::TempDir dir;
  const struct {
    const char* name;
    std::string pdf;
    milliseconds timeLimit;
    milliseconds stopAfter;  // the user asks to stop after this long (never when 0)
  } rows[] = {
      {"packed-blanks", testing::packedBlanksPdf(200), milliseconds(100), milliseconds(0)},
      {"huge-string", testing::hugeStringPdf(80), milliseconds(100), milliseconds(0)},
      {"rebuilt-cross-reference", testing::unindexedPdf(30 << 20), milliseconds(100),
       milliseconds(0)},
      {"stopped", testing::packedBlanksPdf(200), milliseconds(60'000), milliseconds(100)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.write(std::string(row.name) + ".pdf", row.pdf);
    DocumentSwitches switches;
    switches.limits.timeLimit = row.timeLimit;
    const Clock::time_point start = Clock::now();
    if (row.stopAfter.count() > 0)
      switches.stopRequested = [&] { return Clock::now() - start >= row.stopAfter; };
    const DocumentBytes bytes = read(path, switches);
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    EXPECT_EQ(bytes.failure, ReadFailure::kTimeLimit);
    EXPECT_EQ(bytes.text, "");
  }
}

TEST(DocumentReader, AnOpenDocumentIsReadThroughItsDescriptorOnly) {
  // Once the file is open its name is taken by a FIFO: every reader, poppler's and
  // libzip's too, goes on with the file it opened and none waits for a FIFO's writer.
  const testing::TempDir dir;
  const struct {
    const char* file;
    const char* words;
  } rows[] = {
      {"letter.pdf", "lighthouse keeper"},
      {"report.docx", "forty barges"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string path = dir.write(row.file, testing::readFile(kFixtures + "/" + row.file));
    platform::RawFile file;
    ASSERT_EQ(file.openForReading(path), 0);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] {
      return readDocument(std::move(file), path, DocumentSwitches{});
    });
    const bool done = reading.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    if (!done) {
      // A reader that opened the FIFO by its name waits for a writer: one comes and goes.
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    const DocumentBytes bytes = reading.get();
    EXPECT_TRUE(done);
    EXPECT_EQ(bytes.failure, ReadFailure::kNone);
    EXPECT_NE(bytes.text.find(row.words), std::string::npos);
  }
}

TEST(DocumentReader, PdfFilesAreReadOnSeveralThreadsAtOnce) {
  // Poppler's settings are one object for the process, made by the first reader and freed
  // by the last: readers that start and end at all times share them safely.
  DocumentSwitches cutShort;
  cutShort.limits.timeLimit = std::chrono::milliseconds(20);
  const std::string letter = read(kFixtures + "/letter.pdf").text;
  ASSERT_NE(letter.find("lighthouse keeper"), std::string::npos);
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 6; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        if (t % 3 == 0) {
          if (read(kFixtures + "/broken/endless-page.pdf", cutShort).failure !=
              ReadFailure::kTimeLimit)
            ++wrong;
        } else if (read(kFixtures + "/letter.pdf").text != letter) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(XmlText, NoEntityIsDeclaredOrLoadedAndDamageIsRefused) {
  const XmlTextRules rules{
      .textIn = {}, .skipped = {}, .lines = {"p"}, .breaks = {}, .tabs = {}, .blanks = {}};
  const struct {
    const char* name;
    std::string xml;
    ReadFailure failure;
    std::string text;
  } rows[] = {
      {"plain", "<r><p>a &amp; b&#233;</p><p>c</p></r>", ReadFailure::kNone, "a & b\xE9\r\nc\r\n"},
      {"internal-entity", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><p>&e;</p></r>",
       ReadFailure::kEntityDeclaration, ""},
      {"external-entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
       ReadFailure::kEntityDeclaration, ""},
      {"parameter-entity",
       "<!DOCTYPE r [<!ENTITY % p SYSTEM \"http://example.invalid/x.dtd\"> %p;]><r/>",
       ReadFailure::kEntityDeclaration, ""},
      {"external-dtd-not-loaded",
       "<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r><p>k</p></r>", ReadFailure::kNone,
       "k\r\n"},
      {"not-well-formed", "<r><p>a</r>", ReadFailure::kDamaged, "a"},
      // Well-formed, but nested deeper than any document: expat would hold every level.
      {"nested-too-deep", testing::nestedElements("a", 5000, "<p>deep</p>"), ReadFailure::kDamaged,
       ""},
      {"empty", "", ReadFailure::kDamaged, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text;
    ExtractedText extracted(text);
    EXPECT_EQ(extractXmlText(row.xml, rules, extracted), row.failure);
    extracted.finish();
    if (row.failure == ReadFailure::kNone) {
      EXPECT_EQ(text, row.text);
    }
  }
}

}  // namespace
}  // namespace quillonet::documents
