// XmlTextParser: the text of an XML part of a document (a body, a slide, a workbook's
// shared strings, an XHTML chapter), parsed with expat as the given rules say as the
// part unpacks, so that the part itself is never held whole. No
// entity is ever expanded beyond the five of XML itself: a document that declares
// entities is refused, and nothing outside the part is loaded (no external DTD, no
// network). Elements nested deeper than any producer nests them (4,096) make the part
// damaged, as XML that is not well-formed does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/extracted_text.h"
#include "documents/read_failure.h"

namespace quillonet::documents {

// Elements are named by their local names, without a namespace.
struct XmlTextRules {
  // Character data counts only inside one of these (all of it when empty).
  std::vector<std::string_view> textIn;
  // Character data inside these never counts (scripts, styles).
  std::vector<std::string_view> skipped;
  // The end of one of these ends a line (paragraphs, table cells, shared strings).
  std::vector<std::string_view> lines;
  // Each of these stands for a line end, a tab or a blank where it is.
  std::vector<std::string_view> breaks;
  std::vector<std::string_view> tabs;
  std::vector<std::string_view> blanks;
};

// The text of one XML part, parsed as its bytes arrive, going into `text` as `rules`
// say; the line ends of the rules and the element breaks, tabs and blanks become the
// text's (see ExtractedText).
class XmlTextParser {
 public:
  XmlTextParser(const XmlTextRules& rules, ExtractedText& text);
  XmlTextParser(const XmlTextParser&) = delete;
  XmlTextParser& operator=(const XmlTextParser&) = delete;
  ~XmlTextParser();

  // Parses the next piece of the part, `last` with its end. kDamaged for XML that is not
  // well-formed (or a part that ends before its root does), kEntityDeclaration for a
  // declared entity; after a failure every later piece gives it again. The line begun
  // is ended with the part.
  ReadFailure parse(std::string_view piece, bool last);
  // Ready for another part, by the same rules into the same text; the parser's memory
  // serves it again.
  void restart();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The same for a part held whole.
ReadFailure extractXmlText(std::string_view xml, const XmlTextRules& rules, ExtractedText& text);

// The attributes of one element as expat gives them, valid during the call that gives
// them: each name ("uri\x01local" for a namespaced one) followed by its value.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** list) : m_list(list) {}
  // The value of the attribute of that local name without a namespace (`namespaced`
  // false) or with one; empty when there is none.
  std::string_view value(std::string_view localName, bool namespaced = false) const;

 private:
  const char** m_list;
};

// Calls `element` with the local name and the attributes of every element of `xml`, in
// document order, under the same rules for entities; for the small index parts
// (relationships, manifests, spines).
ReadFailure forEachXmlElement(std::string_view xml,
                              const std::function<void(std::string_view localName,
                                                       const XmlAttributes& attributes)>& element);

}  // namespace quillonet::documents
