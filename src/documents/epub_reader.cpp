#include "documents/epub_reader.h"

#include <optional>
#include <string_view>
#include <vector>

#include "documents/name_table.h"
#include "documents/text_parts.h"
#include "documents/xml_text.h"

namespace quillonet::documents {
namespace {

// XHTML: the text of the body; each block ends a line, <br/> breaks one.
const XmlTextRules kChapterRules{
    .textIn = {"body"},
    .skipped = {"script", "style"},
    .lines = {"p",          "div", "h1",      "h2",    "h3",      "h4",        "h5",
              "h6",         "li",  "dt",      "dd",    "tr",      "td",        "th",
              "blockquote", "pre", "section", "table", "caption", "figcaption"},
    .breaks = {"br"},
    .tabs = {},
    .blanks = {},
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A manifest href as a part name: relative to the package file's folder, %XX decoded,
// without a fragment. "." and ".." are taken apart, never above the archive's root.
std::string partName(std::string_view folder, std::string_view href) {
  href = href.substr(0, href.find('#'));
  std::string decoded;
  for (std::size_t i = 0; i < href.size(); ++i) {
    if (href[i] == '%' && i + 2 < href.size() && hexValue(href[i + 1]) >= 0 &&
        hexValue(href[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(href[i + 1]) * 16 + hexValue(href[i + 2]));
      i += 2;
    } else {
      decoded += href[i];
    }
  }
  std::vector<std::string> parts;
  const std::string whole = std::string(folder) + decoded;
  std::size_t begin = 0;
  while (begin <= whole.size()) {
    std::size_t end = whole.find('/', begin);
    if (end == std::string::npos) end = whole.size();
    const std::string piece = whole.substr(begin, end - begin);
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    begin = end + 1;
  }
  std::string name;
  for (const std::string& piece : parts) {
    if (!name.empty()) name += '/';
    name += piece;
  }
  return name;
}

}  // namespace

ReadFailure readEpubText(ZipArchive& archive, ExtractedText& text) {
  std::string xml;
  if (const ReadFailure f = archive.read("META-INF/container.xml", xml); f != ReadFailure::kNone)
    return f;
  std::optional<std::string> packagePath;
  const auto rootFile = [&](std::string_view name, const XmlAttributes& attributes) {
    if (name == "rootfile" && !packagePath)
      packagePath = partName("", attributes.value("full-path"));
  };
  if (const ReadFailure f = forEachXmlElement(xml, rootFile); f != ReadFailure::kNone) return f;
  if (!packagePath) return ReadFailure::kDamaged;
  const std::size_t slash = packagePath->rfind('/');
  const std::string folder = slash == std::string::npos ? "" : packagePath->substr(0, slash + 1);

  // The manifest's hrefs by id, the spine's ids in their order.
  NameTable manifest;
  NameList spine;
  const auto item = [&](std::string_view name, const XmlAttributes& attributes) {
    if (name == "item")
      manifest.add(attributes.value("id"), attributes.value("href"));
    else if (name == "itemref")
      spine.add(attributes.value("idref"));
  };
  if (const ReadFailure f = archive.read(*packagePath, xml); f != ReadFailure::kNone) return f;
  if (const ReadFailure f = forEachXmlElement(xml, item); f != ReadFailure::kNone) return f;
  std::string().swap(xml);
  manifest.sort();
  TextParts chapters(archive, kChapterRules, text);
  for (std::size_t i = 0; i < spine.size(); ++i) {
    const std::optional<std::string_view> href = manifest.find(spine[i]);
    if (!href) continue;
    bool xmlFailed = false;
    if (const ReadFailure f = chapters.read(partName(folder, *href), &xmlFailed);
        f != ReadFailure::kNone) {
      // A book under a DRM scheme lists its encrypted parts there; its fonts alone
      // may be listed too (their obfuscation), so only a chapter that cannot be read
      // tells.
      if (xmlFailed && f == ReadFailure::kDamaged && archive.has("META-INF/encryption.xml"))
        return ReadFailure::kPasswordProtected;
      return f;
    }
  }
  return ReadFailure::kNone;
}

}  // namespace quillonet::documents
