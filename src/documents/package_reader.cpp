#include "documents/package_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "documents/epub_reader.h"
#include "documents/name_table.h"
#include "documents/text_parts.h"
#include "documents/xml_text.h"

namespace quillonet::documents {
namespace {

constexpr std::string_view kOpenDocumentMime = "application/vnd.oasis.opendocument.";
constexpr std::string_view kEpubMime = "application/epub+zip";

// Part of OpenDocument: paragraphs and headings hold the text, a table cell holds
// paragraphs, <text:s/>, <text:tab/> and <text:line-break/> stand for characters.
const XmlTextRules kOpenDocumentRules{
    .textIn = {"p", "h"},
    .skipped = {},
    .lines = {"p", "h"},
    .breaks = {"line-break"},
    .tabs = {"tab"},
    .blanks = {"s"},
};
// Part of Office Open XML: text runs (<w:t>, <a:t>, <t>) inside paragraphs (<w:p>,
// <a:p>) or shared strings (<si>).
const XmlTextRules kWordRules{
    .textIn = {"t"},
    .skipped = {},
    .lines = {"p"},
    .breaks = {"br", "cr"},
    .tabs = {"tab"},
    .blanks = {},
};
const XmlTextRules kSharedStringRules{
    .textIn = {"t"},
    .skipped = {"rPh"},  // phonetic readings repeat the string
    .lines = {"si"},
    .breaks = {},
    .tabs = {},
    .blanks = {},
};

// The number of a slide part such as "ppt/slides/slide12.xml", for the order of slides
// that the presentation does not list.
int slideNumber(std::string_view target) {
  const std::size_t dot = target.rfind('.');
  std::size_t start = dot;
  while (start > 0 && target[start - 1] >= '0' && target[start - 1] <= '9') --start;
  int number = 0;
  std::from_chars(target.data() + start, target.data() + dot, number);
  return number;
}

// A target of a relationship of ppt/presentation.xml, as a part name.
std::string presentationPart(std::string_view target) {
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  return "ppt/" + std::string(target);
}

// The slide parts in the order of the presentation's slide list.
ReadFailure slideParts(ZipArchive& archive, std::vector<std::string>& parts) {
  std::string xml;
  NameTable targets;  // of the relationships, by their ids
  if (const ReadFailure f = archive.read("ppt/_rels/presentation.xml.rels", xml);
      f != ReadFailure::kNone)
    return f;
  const auto relationship = [&](std::string_view name, const XmlAttributes& attributes) {
    if (name == "Relationship") targets.add(attributes.value("Id"), attributes.value("Target"));
  };
  if (const ReadFailure f = forEachXmlElement(xml, relationship); f != ReadFailure::kNone) return f;
  targets.sort();
  NameList slideIds;
  if (const ReadFailure f = archive.read("ppt/presentation.xml", xml); f != ReadFailure::kNone)
    return f;
  // The slide's r:id, not its own numeric id of the same local name.
  const auto slide = [&](std::string_view name, const XmlAttributes& attributes) {
    if (name == "sldId") slideIds.add(attributes.value("id", /*namespaced=*/true));
  };
  if (const ReadFailure f = forEachXmlElement(xml, slide); f != ReadFailure::kNone) return f;
  for (std::size_t i = 0; i < slideIds.size(); ++i) {
    if (const std::optional<std::string_view> target = targets.find(slideIds[i]))
      parts.push_back(presentationPart(*target));
  }
  // A presentation without a usable list: the slide parts by their numbers.
  if (parts.empty()) {
    std::vector<std::pair<int, std::string>> numbered;
    for (const std::string_view target : targets.values()) {
      if (target.find("slides/slide") != std::string_view::npos)
        numbered.emplace_back(slideNumber(target), presentationPart(target));
    }
    std::sort(numbered.begin(), numbered.end());
    for (auto& [number, part] : numbered) parts.push_back(std::move(part));
  }
  return ReadFailure::kNone;
}

ReadFailure readSlides(ZipArchive& archive, ExtractedText& text) {
  std::vector<std::string> parts;
  if (const ReadFailure f = slideParts(archive, parts); f != ReadFailure::kNone) return f;
  TextParts slides(archive, kWordRules, text);
  for (const std::string& part : parts) {
    if (const ReadFailure f = slides.read(part); f != ReadFailure::kNone) return f;
  }
  return ReadFailure::kNone;
}

ReadFailure readOpenDocument(ZipArchive& archive, ExtractedText& text) {
  // A document saved with a password keeps its manifest readable and its parts
  // encrypted; the manifest says so.
  std::string manifest;
  if (archive.read("META-INF/manifest.xml", manifest) == ReadFailure::kNone &&
      manifest.find("encryption-data") != std::string::npos)
    return ReadFailure::kPasswordProtected;
  return TextParts(archive, kOpenDocumentRules, text).read("content.xml");
}

ReadFailure readKindOfText(ZipArchive& archive, PackageKind kind, ExtractedText& text) {
  switch (kind) {
    case PackageKind::kNone:
      return ReadFailure::kNone;
    case PackageKind::kOpenDocument:
      return readOpenDocument(archive, text);
    case PackageKind::kWordprocessing:
      return TextParts(archive, kWordRules, text).read("word/document.xml");
    case PackageKind::kSpreadsheet:
      // A workbook without strings (numbers only) has no shared-strings part.
      if (!archive.has("xl/sharedStrings.xml")) return ReadFailure::kNone;
      return TextParts(archive, kSharedStringRules, text).read("xl/sharedStrings.xml");
    case PackageKind::kPresentation:
      return readSlides(archive, text);
    case PackageKind::kEpub:
      return readEpubText(archive, text);
  }
  return ReadFailure::kNone;
}

}  // namespace

PackageKind packageKind(ZipArchive& archive) {
  if (archive.has("mimetype")) {
    std::string mime;
    if (archive.read("mimetype", mime) != ReadFailure::kNone) return PackageKind::kNone;
    if (mime.starts_with(kOpenDocumentMime)) return PackageKind::kOpenDocument;
    if (mime.starts_with(kEpubMime)) return PackageKind::kEpub;
    return PackageKind::kNone;
  }
  if (!archive.has("[Content_Types].xml")) return PackageKind::kNone;
  if (archive.has("word/document.xml")) return PackageKind::kWordprocessing;
  if (archive.has("xl/workbook.xml") || archive.has("xl/sharedStrings.xml"))
    return PackageKind::kSpreadsheet;
  if (archive.has("ppt/presentation.xml")) return PackageKind::kPresentation;
  return PackageKind::kNone;
}

ReadFailure readPackageText(ZipArchive& archive, PackageKind kind, std::string& text,
                            TextTarget target) {
  text.clear();
  ExtractedText extracted(text, target);
  const ReadFailure failure = readKindOfText(archive, kind, extracted);
  if (failure != ReadFailure::kNone) {
    std::string().swap(text);
    return failure;
  }
  extracted.finish();
  // Room was made for the parts' markup; a text much shorter than that gives it back.
  if (text.capacity() / 2 > text.size()) text.shrink_to_fit();
  return ReadFailure::kNone;
}

}  // namespace quillonet::documents
