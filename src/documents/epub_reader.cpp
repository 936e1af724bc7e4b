#include "documents/epub_reader.h"

#include <string_view>
#include <vector>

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

ReadFailure readEpubText(ZipArchive& archive, std::string& utf8) {
  std::string xml;
  std::vector<XmlElement> rootFiles;
  if (const ReadFailure f = archive.read("META-INF/container.xml", xml); f != ReadFailure::kNone)
    return f;
  if (const ReadFailure f = findXmlElements(xml, "rootfile", rootFiles); f != ReadFailure::kNone)
    return f;
  if (rootFiles.empty()) return ReadFailure::kDamaged;
  const std::string packagePath = partName("", rootFiles.front().attribute("full-path"));
  const std::size_t slash = packagePath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : packagePath.substr(0, slash + 1);

  std::vector<XmlElement> items;
  std::vector<XmlElement> spine;
  if (const ReadFailure f = archive.read(packagePath, xml); f != ReadFailure::kNone) return f;
  if (const ReadFailure f = findXmlElements(xml, "item", items); f != ReadFailure::kNone) return f;
  if (const ReadFailure f = findXmlElements(xml, "itemref", spine); f != ReadFailure::kNone)
    return f;
  for (const XmlElement& reference : spine) {
    const std::string id = reference.attribute("idref");
    for (const XmlElement& item : items) {
      if (item.attribute("id") != id) continue;
      if (const ReadFailure f = archive.read(partName(folder, item.attribute("href")), xml);
          f != ReadFailure::kNone)
        return f;
      if (const ReadFailure f = extractXmlText(xml, kChapterRules, utf8); f != ReadFailure::kNone) {
        // A book under a DRM scheme lists its encrypted parts there; its fonts alone
        // may be listed too (their obfuscation), so only a chapter that cannot be read
        // tells.
        if (f == ReadFailure::kDamaged && archive.has("META-INF/encryption.xml"))
          return ReadFailure::kPasswordProtected;
        return f;
      }
      break;
    }
  }
  return ReadFailure::kNone;
}

}  // namespace quillonet::documents
