/*
 * Runs archive entries one at a time through a parser kept as a member, so calls of read() must
 * not overlap.
 */
#include "documents/text_parts.h"

namespace quillonet::documents {

ReadFailure TextParts::read(std::string_view name, bool* xmlFailed) {
  if (xmlFailed != nullptr) *xmlFailed = false;
  if (m_archive.stopAsked()) return ReadFailure::kTimeLimit;
  // The constructor leaves the parser ready, so only later parts need the reset, which also clears
  // an earlier part's failure.
  if (m_used) m_parser.restart();
  m_used = true;
  m_text.expect(m_archive.declaredSize(name));
  ReadFailure xmlFailure = ReadFailure::kNone;
  ReadFailure failure = m_archive.read(name, [&](std::string_view piece) {
    xmlFailure = m_parser.parse(piece, /*last=*/false);
    return xmlFailure;
  });
  if (failure == ReadFailure::kNone) failure = xmlFailure = m_parser.parse({}, /*last=*/true);
  if (xmlFailed != nullptr) *xmlFailed = failure != ReadFailure::kNone && failure == xmlFailure;
  return failure;
}

}  // namespace quillonet::documents
