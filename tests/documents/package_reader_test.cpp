// The package readers over packages shaped by hand: parts that producers name in more
// than one way (relative and escaped names, a presentation without a slide list, a
// workbook without strings) and parts that are missing.
#include <gtest/gtest.h>

#include <string>

#include "documents/document_reader.h"
#include "testing/temp_dir.h"
#include "testing/zip_file.h"

namespace quillonet::documents {
namespace {

using testing::ZipEntries;

const std::string kEpubMimetype = "application/epub+zip";
const std::string kContentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";

std::string container(const std::string& fullPath) {
  return R"(<container xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>)"
         R"(<rootfile full-path=")" +
         fullPath + R"(" media-type="application/oebps-package+xml"/></rootfiles></container>)";
}

// A package document: each item (id, href) in the manifest, the spine in the order given.
std::string packageDocument(const std::vector<std::pair<std::string, std::string>>& items,
                            const std::vector<std::string>& spine) {
  std::string opf = R"(<package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest>)";
  for (const auto& [id, href] : items)
    opf +=
        R"(<item id=")" + id + R"(" href=")" + href + R"(" media-type="application/xhtml+xml"/>)";
  opf += "</manifest><spine>";
  for (const std::string& id : spine) opf += R"(<itemref idref=")" + id + R"("/>)";
  return opf + "</spine></package>";
}

std::string chapter(const std::string& text) {
  return R"(<html xmlns="http://www.w3.org/1999/xhtml"><body><p>)" + text + "</p></body></html>";
}

std::string slide(const std::string& text) {
  return R"(<p:sld xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" )"
         R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><p:cSld><p:spTree>)"
         R"(<p:sp><p:txBody><a:p><a:r><a:t>)" +
         text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

// The presentation's relationships: each (id, target).
std::string relationships(const std::vector<std::pair<std::string, std::string>>& targets) {
  std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const auto& [id, target] : targets)
    rels += R"(<Relationship Id=")" + id + R"(" Type="slide" Target=")" + target + R"("/>)";
  return rels + "</Relationships>";
}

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
        {"META-INF/container.xml", container("OPS/book.opf")},
        {"OPS/book.opf",
         packageDocument({{"one", "../Text/Chapter%20One.xhtml#start"}, {"two", "./two.xhtml"}},
                         {"two", "one"})},
        {"Text/Chapter One.xhtml", chapter("first chapter")},
        {"OPS/two.xhtml", chapter("second chapter")}},
       ReadFailure::kNone,
       "second chapter\r\nfirst chapter\r\n"},
      // A name that climbs above the archive's root stays inside it.
      {"climbing.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", container("book.opf")},
        {"book.opf", packageDocument({{"c", "../../c.xhtml"}}, {"c"})},
        {"c.xhtml", chapter("rooted")}},
       ReadFailure::kNone,
       "rooted\r\n"},
      // Escapes in either case: the bytes of a UTF-8 name.
      {"escaped.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", container("book.opf")},
        {"book.opf", packageDocument({{"c", "Caf%c3%A9.xhtml"}}, {"c"})},
        {"Caf\xc3\xa9.xhtml", chapter("escaped name")}},
       ReadFailure::kNone,
       "escaped name\r\n"},
      // A chapter that declares entities is refused for that, not taken for damage.
      {"entities.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", container("book.opf")},
        {"book.opf", packageDocument({{"c", "c.xhtml"}}, {"c"})},
        {"c.xhtml", R"(<!DOCTYPE html [<!ENTITY e "x">]>)" + chapter("&e;")}},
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
      {"missing-chapter.epub",
       {{"mimetype", kEpubMimetype},
        {"META-INF/container.xml", container("book.opf")},
        {"book.opf", packageDocument({{"c", "gone.xhtml"}}, {"c"})}},
       ReadFailure::kDamaged,
       ""},
      // Without a slide list the slides come in the order of their numbers, 2 before 10.
      {"numbered.pptx",
       {{"[Content_Types].xml", kContentTypes},
        {"ppt/presentation.xml", kPresentationWithoutSlideList},
        {"ppt/_rels/presentation.xml.rels", relationships({{"rId1", "slides/slide10.xml"},
                                                           {"rId2", "/ppt/slides/slide2.xml"},
                                                           {"rId3", "slides/slide1.xml"}})},
        {"ppt/slides/slide10.xml", slide("tenth")},
        {"ppt/slides/slide2.xml", slide("second")},
        {"ppt/slides/slide1.xml", slide("first")}},
       ReadFailure::kNone,
       "first\r\nsecond\r\ntenth\r\n"},
      {"broken-presentation.pptx",
       {{"[Content_Types].xml", kContentTypes},
        {"ppt/presentation.xml", "<p:presentation"},
        {"ppt/_rels/presentation.xml.rels", relationships({{"rId1", "slides/slide1.xml"}})},
        {"ppt/slides/slide1.xml", slide("first")}},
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
        {"ppt/_rels/presentation.xml.rels", relationships({{"rId1", "slides/slide1.xml"}})}},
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
