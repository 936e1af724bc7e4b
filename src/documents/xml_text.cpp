/*
 * Drives expat over XML and turns its callbacks into text or element calls. Input goes through
 * parsePiece, expat calls the handlers, and these find their state in the Parse pointer given as
 * user data. The text handlers write to ExtractedText by the rules, while forEachXmlElement hands
 * names and attributes to a callback. A handler ends a parse by setting the failure and then
 * stopping expat, and parsePiece returns that failure until the state is reset. An XmlTextParser
 * must be restarted before it reads another part.
 */
#include "documents/xml_text.h"

#include <expat.h>

#include <algorithm>
#include <random>

namespace quillonet::documents {
namespace {

// Expat gives a namespaced name as "uri" + this + "local".
constexpr char kNamespaceSeparator = '\x01';
// Parsed in pieces of this size (expat takes an int length).
constexpr std::size_t kPiece = 1024 * 1024;
// No producer of documents nests elements anywhere near this deep; expat keeps every
// open element, so millions of unclosed tags would cost gigabytes.
constexpr int kDepthMax = 4096;

// The part after the last separator, or the whole name when there is none. The view points into
// expat's string, so it must not outlive the handler's call.
std::string_view localName(const XML_Char* name) {
  const std::string_view whole(name);
  const std::size_t separator = whole.rfind(kNamespaceSeparator);
  return separator == std::string_view::npos ? whole : whole.substr(separator + 1);
}

bool among(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The state shared by the handlers of one parse.
struct Parse {
  XML_Parser parser = nullptr;
  ReadFailure failure = ReadFailure::kNone;
  int depth = 0;

  // An element opens: false (and the parse stopped as damaged) past kDepthMax.
  bool enter() {
    // The root makes depth 1, so 4,096 nested elements pass and the 4,097th stops the parse.
    if (++depth <= kDepthMax) return true;
    failure = ReadFailure::kDamaged;
    XML_StopParser(parser, XML_FALSE);
    return false;
  }
  void leave() { --depth; }
};

// Refuses every entity declaration: internal ones are what an expansion bomb is made
// of, external ones would reach outside the part.
void XMLCALL onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
  auto* parse = static_cast<Parse*>(data);
  parse->failure = ReadFailure::kEntityDeclaration;
  XML_StopParser(parse->parser, XML_FALSE);
}

// Sets the rules for entities on `parse.parser`.
void refuseEntities(Parse& parse) {
  XML_SetEntityDeclHandler(parse.parser, onEntityDeclaration);
  XML_SetParamEntityParsing(parse.parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// Parses the next piece of a part.
ReadFailure parsePiece(Parse& parse, std::string_view piece, bool last) {
  if (parse.failure != ReadFailure::kNone) return parse.failure;
  // The body runs once even for an empty piece, since an empty last piece is how a caller ends a
  // part read in pieces.
  do {
    const std::size_t size = std::min(kPiece, piece.size());
    // Expat is told of the end only with the final slice: a last piece of 2.5 MiB goes in as 1, 1
    // and 0.5 MiB, with end true for the third alone.
    const bool end = last && size == piece.size();
    if (XML_Parse(parse.parser, piece.data(), static_cast<int>(size), end) != XML_STATUS_OK) {
      // XML_Parse also fails when a handler stopped it, so the handler's reason is kept and only
      // expat's own errors become kDamaged.
      if (parse.failure == ReadFailure::kNone) parse.failure = ReadFailure::kDamaged;
      return parse.failure;
    }
    piece.remove_prefix(size);
  } while (!piece.empty());
  return ReadFailure::kNone;
}

struct TextParse : Parse {
  const XmlTextRules* rules = nullptr;
  ExtractedText* text = nullptr;
  // How many open elements are in textIn and, below, in skipped: counts and not flags, so that the
  // end of a nested one does not switch off the outer one.
  int textDepth = 0;
  int skipDepth = 0;
};

void XMLCALL onTextStart(void* data, const XML_Char* name, const XML_Char**) {
  auto& p = *static_cast<TextParse*>(static_cast<Parse*>(data));
  if (!p.enter()) return;
  const std::string_view local = localName(name);
  const XmlTextRules& rules = *p.rules;
  if (among(rules.skipped, local)) ++p.skipDepth;
  if (among(rules.textIn, local)) ++p.textDepth;
  if (among(rules.breaks, local)) p.text->endLine();
  if (among(rules.tabs, local)) p.text->tab();
  if (among(rules.blanks, local)) p.text->blank();
}

void XMLCALL onTextEnd(void* data, const XML_Char* name) {
  auto& p = *static_cast<TextParse*>(static_cast<Parse*>(data));
  p.leave();
  const std::string_view local = localName(name);
  const XmlTextRules& rules = *p.rules;
  if (among(rules.skipped, local)) --p.skipDepth;
  if (among(rules.textIn, local)) --p.textDepth;
  if (among(rules.lines, local)) p.text->endLine();
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto& p = *static_cast<TextParse*>(static_cast<Parse*>(data));
  // Skipped beats textIn: text of a textIn element inside a skipped one is dropped. Expat may
  // split one run of text over several calls, so a call must not be taken for a whole text.
  if (p.skipDepth > 0 || (!p.rules->textIn.empty() && p.textDepth <= 0)) return;
  p.text->characters(std::string_view(text, static_cast<std::size_t>(length)));
}

struct ElementParse : Parse {
  const std::function<void(std::string_view, const XmlAttributes&)>* element = nullptr;
};

void XMLCALL onElementStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& p = *static_cast<ElementParse*>(static_cast<Parse*>(data));
  if (p.enter()) (*p.element)(localName(name), XmlAttributes(attributes));
}

void XMLCALL onElementEnd(void* data, const XML_Char*) { static_cast<Parse*>(data)->leave(); }

}  // namespace

struct XmlTextParser::State : TextParse {
  // Expat's hash salt, drawn once for every part this parser reads.
  unsigned long salt = 0;

  // Ready for the first byte of a part.
  void start() {
    failure = ReadFailure::kNone;
    // A part that failed may have left elements open, so the counters do not come back to zero by
    // themselves.
    depth = textDepth = skipDepth = 0;
    // XML_ParserReset drops the salt, the user data and the handlers, so all are set anew for each
    // part, before its first byte.
    XML_SetHashSalt(parser, salt);
    XML_SetUserData(parser, static_cast<Parse*>(this));
    XML_SetElementHandler(parser, onTextStart, onTextEnd);
    XML_SetCharacterDataHandler(parser, onText);
    refuseEntities(*this);
  }
};

XmlTextParser::XmlTextParser(const XmlTextRules& rules, ExtractedText& text)
    : m_state(std::make_unique<State>()) {
  State& parse = *m_state;
  parse.rules = &rules;
  parse.text = &text;
  parse.parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
  if (parse.parser == nullptr) {
    parse.failure = ReadFailure::kDamaged;
    return;
  }
  parse.salt = std::random_device()();
  parse.start();
}

XmlTextParser::~XmlTextParser() {
  if (m_state->parser != nullptr) XML_ParserFree(m_state->parser);
}

void XmlTextParser::restart() {
  State& parse = *m_state;
  if (parse.parser == nullptr || XML_ParserReset(parse.parser, nullptr) != XML_TRUE) {
    parse.failure = ReadFailure::kDamaged;
    return;
  }
  parse.start();
}

ReadFailure XmlTextParser::parse(std::string_view piece, bool last) {
  const ReadFailure failure = parsePiece(*m_state, piece, last);
  // The line is ended after a failure too, so that text taken before it does not run into what is
  // appended next.
  if (last || failure != ReadFailure::kNone) m_state->text->endLine();
  return failure;
}

ReadFailure extractXmlText(std::string_view xml, const XmlTextRules& rules, ExtractedText& text) {
  XmlTextParser parser(rules, text);
  return parser.parse(xml, /*last=*/true);
}

std::string_view XmlAttributes::value(std::string_view local, bool namespaced) const {
  // The list is name, value, name, value, then null. With id="256" and r:id="rId2" on one element,
  // value("id") gives 256 and value("id", true) gives rId2. An empty attribute looks the same as a
  // missing one.
  for (const XML_Char** a = m_list; a[0] != nullptr; a += 2) {
    const std::string_view name(a[0]);
    const bool hasNamespace = name.find(kNamespaceSeparator) != std::string_view::npos;
    if (hasNamespace == namespaced && localName(a[0]) == local) return a[1];
  }
  return {};
}

ReadFailure forEachXmlElement(std::string_view xml,
                              const std::function<void(std::string_view localName,
                                                       const XmlAttributes& attributes)>& element) {
  ElementParse parse;
  parse.parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
  if (parse.parser == nullptr) return ReadFailure::kDamaged;
  parse.element = &element;
  XML_SetUserData(parse.parser, static_cast<Parse*>(&parse));
  XML_SetElementHandler(parse.parser, onElementStart, onElementEnd);
  refuseEntities(parse);
  const ReadFailure failure = parsePiece(parse, xml, /*last=*/true);
  XML_ParserFree(parse.parser);
  return failure;
}

}  // namespace quillonet::documents
