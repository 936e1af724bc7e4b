// The parts of document packages as the tests shape them: an EPUB's container, package
// document and chapters, a presentation's relationships and slides, XML nested deep.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillonet::testing {

inline const std::string kEpubMimetype = "application/epub+zip";
// The content types of an Office Open XML package: only their part's presence counts.
extern const std::string kContentTypes;

// META-INF/container.xml naming the package document at `fullPath`.
std::string epubContainer(const std::string& fullPath);
// A package document: each item (id, href) in the manifest, the spine in the order given.
std::string epubPackageDocument(const std::vector<std::pair<std::string, std::string>>& items,
                                const std::vector<std::string>& spine);
// An XHTML chapter of one paragraph.
std::string epubChapter(const std::string& text);

// A slide of one paragraph.
std::string presentationSlide(const std::string& text);
// ppt/_rels/presentation.xml.rels: each (id, target).
std::string presentationRelationships(
    const std::vector<std::pair<std::string, std::string>>& targets);
// ppt/presentation.xml listing the slides of these relationship ids in this order.
std::string presentationWithSlides(const std::vector<std::string>& relationshipIds);

// `inner` inside `levels` nested elements named `name`.
std::string nestedElements(const std::string& name, int levels, const std::string& inner);

}  // namespace quillonet::testing
