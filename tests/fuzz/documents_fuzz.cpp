// The document reader on arbitrary bytes: the text decoder, the XML text of the format
// readers and whole documents (zip packages and text) read by content. Besides not
// crashing, not leaking and not reading outside the input:
// - the decoder and the XML text give the same text however their input is cut into
//   pieces, and the decoder never more bytes than it was given;
// - a failed read gives no text; a document read as it is gives its first bytes and
//   the open file for the rest, or neither (it is then opened again by name);
// - text read in blocks, as the build reads it, is the whole input converted at once;
// - once its bytes are dropped, a document leaves no file open.
//
// Input: byte 0 picks what is fed (0 the decoder, 1 the XML text, 2 a whole document),
// byte 1 the size of the decoder's or the XML's pieces; the rest is the input. PDF
// files are left to poppler's own fuzzing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_file.h"
#include "documents/document_reader.h"
#include "documents/text_decoding.h"
#include "documents/xml_text.h"
#include "fuzz_support.h"

namespace {

using namespace quillonet::documents;
using quillonet::fuzzing::require;

void fuzzDecoder(std::string_view text, std::size_t piece) {
  for (const TextEncoding encoding : {TextEncoding::kBytes, TextEncoding::kUtf8,
                                      TextEncoding::kUtf16Le, TextEncoding::kUtf16Be}) {
    const std::string whole = toCp1252(text, encoding);
    require(whole.size() <= text.size(), "the decoder gave more bytes than it took");
    Cp1252Decoder decoder(encoding);
    std::string out;
    std::string pending;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      pending += text.substr(at, piece);
      const bool last = at + piece >= text.size();
      const std::size_t used = decoder.convert(pending, last, out);
      require(used <= pending.size(), "the decoder used more than its piece");
      require(last ? used == pending.size() : pending.size() - used <= 3,
              "the decoder kept back more than a cut character");
      pending.erase(0, used);
    }
    require(out == whole, "pieces gave another text than the whole");
  }
  detectEncoding(text.substr(0, kEncodingSampleSize));
}

void fuzzXml(std::string_view xml, std::size_t piece) {
  const XmlTextRules rules{.textIn = {"p", "t", "body"},
                           .skipped = {"script"},
                           .lines = {"p", "si", "li"},
                           .breaks = {"br"},
                           .tabs = {"tab"},
                           .blanks = {"s"}};
  std::string whole;
  ExtractedText wholeText(whole);
  const ReadFailure failure = extractXmlText(xml, rules, wholeText);
  wholeText.finish();
  if (failure == ReadFailure::kNone)
    require(whole.find("\r\n\r\n") == std::string::npos, "the XML text holds an empty line");
  // The same part arriving in pieces.
  std::string cut;
  ExtractedText cutText(cut);
  XmlTextParser parser(rules, cutText);
  ReadFailure cutFailure = ReadFailure::kNone;
  std::size_t at = 0;
  do {
    const std::string_view next = xml.substr(at, piece);
    at += next.size();
    cutFailure = parser.parse(next, at == xml.size());
  } while (cutFailure == ReadFailure::kNone && at < xml.size());
  cutText.finish();
  require(cutFailure == failure, "pieces gave another failure than the whole");
  if (failure == ReadFailure::kNone)
    require(cut == whole, "pieces gave another text than the whole");
  forEachXmlElement(xml, [](std::string_view, const XmlAttributes& attributes) {
    attributes.value("id");
    attributes.value("id", /*namespaced=*/true);
  });
}

void fuzzDocument(std::string_view bytes) {
  if (bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos) return;
  static quillonet::fuzzing::MemoryFile file;
  file.hold(bytes);
  DocumentSwitches switches;
  switches.limits.unpackedMax = 4 * 1024 * 1024;
  const int before = quillonet::fuzzing::lowestFreeDescriptor();
  {
    const DocumentBytes read = readDocument(file.path(), switches);
    require(read.openError == 0, "the document could not be opened");
    if (read.failure != ReadFailure::kNone) require(read.text.empty(), "a failed read gave text");
    if (read.asIs) {
      require(bytes.starts_with(read.text), "a document read as it is began otherwise");
      require(read.rest.isOpen() || read.text.empty(), "first bytes came without the rest");
    } else if (read.rest.isOpen()) {
      require(read.restEncoding != TextEncoding::kBytes, "converted text goes on unconverted");
    }
  }
  // Text, read in blocks as the build reads it: the whole input converted at once.
  const std::string_view head = bytes.substr(0, kEncodingSampleSize);
  const bool text = !head.starts_with(std::string_view("PK\x03\x04", 4)) &&
                    !head.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  if (text) {
    quillonet::BlockFile blocks;
    DocumentBytes read;
    require(quillonet::openDocumentFile(blocks, file.path(), switches, read) == 0,
            "the document could not be opened in blocks");
    std::string all;
    for (std::string_view block = blocks.nextBlock(); !block.empty(); block = blocks.nextBlock())
      all.append(block);
    require(all == toCp1252(bytes, detectEncoding(head)), "the blocks are not the converted text");
  }
  require(quillonet::fuzzing::lowestFreeDescriptor() == before, "a read left a file open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  switch (data[0] % 3) {
    case 0:
      fuzzDecoder(input, static_cast<std::size_t>(data[1] % 7) + 1);
      break;
    case 1:
      fuzzXml(input, static_cast<std::size_t>(data[1]) + 1);
      break;
    default:
      fuzzDocument(input);
      break;
  }
  return 0;
}
