/*
 * Feeds one zip entry, piece by piece, to an XML parser made for this call alone, then closes the
 * parse with an empty last piece.
 */
#include "documents/text_part.h"

namespace quillonet::documents {

ReadFailure readTextPart(ZipArchive& archive, std::string_view name, const XmlTextRules& rules,
                         ExtractedText& text, bool* xmlFailed) {
  if (xmlFailed != nullptr) *xmlFailed = false;
  if (archive.timeUp()) return ReadFailure::kTimeLimit;
  text.expect(archive.declaredSize(name));
  XmlTextParser parser(rules, text);
  ReadFailure xmlFailure = ReadFailure::kNone;
  ReadFailure failure = archive.read(name, [&](std::string_view piece) {
    xmlFailure = parser.parse(piece, /*last=*/false);
    return xmlFailure;
  });
  if (failure == ReadFailure::kNone) failure = xmlFailure = parser.parse({}, /*last=*/true);
  // xmlFailure stays kNone while every piece parses, so a kDamaged of the archive is not mistaken
  // for one of the XML.
  if (xmlFailed != nullptr) *xmlFailed = failure != ReadFailure::kNone && failure == xmlFailure;
  return failure;
}

}  // namespace quillonet::documents
