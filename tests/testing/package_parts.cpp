/*
 * Assembles the XML parts of EPUB and presentation packages by joining strings. The parts refer to
 * each other through ids and paths that the caller supplies, and nothing here checks that they
 * match. Arguments go in unescaped, so a text may carry markup of its own, and a plain & or < must
 * come already escaped if the part is to be well-formed.
 */
#include "testing/package_parts.h"

namespace quillonet::testing {

const std::string kContentTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";

std::string epubContainer(const std::string& fullPath) {
  return R"(<container xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>)"
         R"(<rootfile full-path=")" +
         fullPath + R"(" media-type="application/oebps-package+xml"/></rootfiles></container>)";
}

// The manifest follows items and the spine follows its own list, so a test can give a reading
// order that differs from the manifest's, or name an id that has no item.
std::string epubPackageDocument(const std::vector<std::pair<std::string, std::string>>& items,
                                const std::vector<std::string>& spine) {
  std::string opf = R"(<package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest>)";
  for (const auto& [id, href] : items)
    opf +=
        R"(<item id=")" + id + R"(" href=")" + href + R"(" media-type="application/xhtml+xml"/>)";
  opf += "</manifest><spine>";
  for (const std::string& id : spine) opf += R"(<itemref idref=")" + id + R"("/>)";
  return opf + "</spine></package>";
}

std::string epubChapter(const std::string& text) {
  return R"(<html xmlns="http://www.w3.org/1999/xhtml"><body><p>)" + text + "</p></body></html>";
}

std::string presentationSlide(const std::string& text) {
  return R"(<p:sld xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" )"
         R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><p:cSld><p:spTree>)"
         R"(<p:sp><p:txBody><a:p><a:r><a:t>)" +
         text + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

// The ids given here are what the r:id values of presentationWithSlides refer to.
std::string presentationRelationships(
    const std::vector<std::pair<std::string, std::string>>& targets) {
  std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const auto& [id, target] : targets)
    rels += R"(<Relationship Id=")" + id + R"(" Type="slide" Target=")" + target + R"("/>)";
  return rels + "</Relationships>";
}

std::string presentationWithSlides(const std::vector<std::string>& relationshipIds) {
  std::string xml =
      R"(<p:presentation xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><p:sldIdLst>)";
  // Slide ids count up from 256 in list order: two relationships give 256 and 257. They are
  // separate from the relationship ids, which lead to the slide parts.
  int id = 256;
  for (const std::string& relationship : relationshipIds)
    xml += R"(<p:sldId id=")" + std::to_string(id++) + R"(" r:id=")" + relationship + R"("/>)";
  return xml + "</p:sldIdLst></p:presentation>";
}

// Name "a", 2 levels and inner "x" give <a><a>x</a></a>; 0 levels give inner alone. The name is
// repeated in the closing tags, so it cannot carry attributes.
std::string nestedElements(const std::string& name, int levels, const std::string& inner) {
  std::string xml;
  for (int i = 0; i < levels; ++i) xml += "<" + name + ">";
  xml += inner;
  for (int i = 0; i < levels; ++i) xml += "</" + name + ">";
  return xml;
}

}  // namespace quillonet::testing
