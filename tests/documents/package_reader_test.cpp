// The package readers over packages shaped by hand: parts that producers name in more
// than one way (relative and escaped names, a presentation without a slide list, a
// workbook without strings) and parts that are missing.
#include <gtest/gtest.h>

#include <string>

#include "documents/document_reader.h"
#include "testing/package_parts.h"
#include "testing/temp_dir.h"
#include "testing/zip_file.h"

namespace quillonet::documents {
namespace {

using testing::epubChapter;
using testing::epubContainer;
using testing::epubPackageDocument;
using testing::kContentTypes;
using testing::kEpubMimetype;
using testing::presentationRelationships;
using testing::presentationSlide;
using testing::ZipEntries;

const std::string kPresentationWithoutSlideList =
    R"(<p:presentation xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"/>)";

TEST(PackageReader, PartsNamedInEveryWayAProducerMayAreFoundAndMissingOnesAreDamage) {
  const struct {
    const char* file;
    ZipEntries entries;
    ReadFailure failure;
    std::string text;
  } cases[] = {
      // Chapters in a folder beside the package document's, a name with an escaped
      // blank and a fragment; the spine's order, not the manifest's.
      {"relative.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", epubContainer("OPS/book.opf")},
        {"OPS/book.opf",
         epubPackageDocument({{"one", "../Text/Chapter%20One.xhtml#start"}, {"two", "./two.xhtml"}},
                             {"two", "one"})},
        {"Text/Chapter One.xhtml", epubChapter("first chapter")},
        {"OPS/two.xhtml", epubChapter("second chapter")}},
       ReadFailure::kNone,
       "second chapter\r\nfirst chapter\r\n"},
      // A name that climbs above the archive's root stays inside it.
      {"climbing.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", epubContainer("book.opf")},
        {"book.opf", epubPackageDocument({{"c", "../../c.xhtml"}}, {"c"})},
        {"c.xhtml", epubChapter("rooted")}},
       ReadFailure::kNone,
       "rooted\r\n"},
      // Escapes in either case: the bytes of a UTF-8 name.
      {"escaped.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", epubContainer("book.opf")},
        {"book.opf", epubPackageDocument({{"c", "Caf%c3%A9.xhtml"}}, {"c"})},
        {"Caf\xc3\xa9.xhtml", epubChapter("escaped name")}},
       ReadFailure::kNone,
       "escaped name\r\n"},
      // A chapter that declares entities is refused for that, not taken for damage.
      {"entities.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", epubContainer("book.opf")},
        {"book.opf", epubPackageDocument({{"c", "c.xhtml"}}, {"c"})},
        {"c.xhtml", R"(<!DOCTYPE html [<!ENTITY e "x">]>)" + epubChapter("&e;")}},
       ReadFailure::kEntityDeclaration,
       ""},
      {"broken-container.epub",
       {{"mimetype", kEpubMimetype}, {"META-INF/container.xml", "<container><rootfiles>"}},
       ReadFailure::kDamaged,
       ""},
      {"no-rootfile.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml",
         R"(<container xmlns="urn:oasis:names:tc:opendocument:xmlns:container"/>)"}},
       ReadFailure::kDamaged,
       ""},
      {"no-container.epub", {{"mimetype", kEpubMimetype}}, ReadFailure::kDamaged, ""},
      // An index part nested deeper than any document is damaged as a text part is.
      {"deep-container.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml",
         testing::nestedElements("container", 5000, epubContainer("book.opf"))},
        {"book.opf", epubPackageDocument({{"c", "c.xhtml"}}, {"c"})},
        {"c.xhtml", epubChapter("nested")}},
       ReadFailure::kDamaged,
       ""},
      {"missing-chapter.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", epubContainer("book.opf")},
        {"book.opf", epubPackageDocument({{"c", "gone.xhtml"}}, {"c"})}},
       ReadFailure::kDamaged,
       ""},
      // Without a slide list the slides come in the order of their numbers, 2 before 10.
      {"numbered.pptx",
       {{"[Content_Types].xml", kContentTypes},
        {"ppt/presentation.xml", kPresentationWithoutSlideList},
        {"ppt/_rels/presentation.xml.rels",
         presentationRelationships({{"rId1", "slides/slide10.xml"},
                                    {"rId2", "/ppt/slides/slide2.xml"},
                                    {"rId3", "slides/slide1.xml"}})},
        {"ppt/slides/slide10.xml", presentationSlide("tenth")},
        {"ppt/slides/slide2.xml", presentationSlide("second")},
        {"ppt/slides/slide1.xml", presentationSlide("first")}},
       ReadFailure::kNone,
       "first\r\nsecond\r\ntenth\r\n"},
      {"broken-presentation.pptx",
       {{"[Content_Types].xml", kContentTypes},
        {"ppt/presentation.xml", "<p:presentation"},
        {"ppt/_rels/presentation.xml.rels",
         presentationRelationships({{"rId1", "slides/slide1.xml"}})},
        {"ppt/slides/slide1.xml", presentationSlide("first")}},
       ReadFailure::kDamaged,
       ""},
      {"no-relationships.pptx",
       {{"[Content_Types].xml", kContentTypes},
        {"ppt/presentation.xml", kPresentationWithoutSlideList}},
       ReadFailure::kDamaged,
       ""},
      {"missing-slide.pptx",
       {{"[Content_Types].xml", kContentTypes},
        {"ppt/presentation.xml", kPresentationWithoutSlideList},
        {"ppt/_rels/presentation.xml.rels",
         presentationRelationships({{"rId1", "slides/slide1.xml"}})}},
       ReadFailure::kDamaged,
       ""},
      // A workbook of numbers only has no shared strings: nothing to index, nothing wrong.
      {"numbers.xlsx",
       {{"[Content_Types].xml", kContentTypes},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)"}},
       ReadFailure::kNone,
       ""},
  };
  testing::TempDir dir;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.file);
    const std::string path = dir.file(row.file);
    testing::writeZip(path, row.entries);
    const DocumentBytes bytes = readDocument(path, {});
    EXPECT_EQ(bytes.openError, 0);
    EXPECT_FALSE(bytes.asIs);
    EXPECT_EQ(bytes.failure, row.failure);
    EXPECT_EQ(bytes.text, row.text);
  }
}

TEST(PackageReader, ADocumentWhoseZipEntriesAreEncryptedIsPasswordProtected) {
  testing::TempDir dir;
  const std::string path = dir.file("locked.docx");
  testing::writeZip(
      path,
      {{"[Content_Types].xml", kContentTypes},
       {"word/document.xml",
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        R"(<w:body><w:p><w:r><w:t>hidden</w:t></w:r></w:p></w:body></w:document>)"}},
      "secret");
  const DocumentBytes bytes = readDocument(path, {});
  EXPECT_EQ(bytes.failure, ReadFailure::kPasswordProtected);
  EXPECT_EQ(bytes.text, "");
}

}  // namespace
}  // namespace quillonet::documents
