// Word extraction of one document on arbitrary bytes, against a plain model of the
// rules that takes one byte at a time: the words of the file name (a name in UTF-8 taken
// in 1252, as the document reader takes such a text), then those of the content; '.'
// and byte 31 are passed over inside a word, word bytes after the 30th are dropped,
// every other byte ends the word; words of fewer than 3 bytes, stop words and
// repeats are not recorded; a document without a recorded word gets FAKE. With a small
// entry table the rows are the model's first ones and the notice is shown.
//
// Input: byte 0 holds flags (1: pass over the .WPD header, 2: a small entry table),
// byte 1 the length of the file name, then the name, then the content.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/block_file.h"
#include "core/byte_classes.h"
#include "core/word_extraction.h"
#include "documents/text_decoding.h"
#include "fuzz_support.h"
#include "support/fold_upper.h"
#include "testing/recorders.h"

namespace {

using quillonet::fuzzing::require;

constexpr std::size_t kWpdHeader = 146 + 4 * quillonet::READ_BLOCK_SIZE;
constexpr std::int32_t kSmallEntries = 5;
const char* const kStopWords[] = {"THE", "AND", "ABC", "\xC4\xD6\xDC",
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"};

struct Model {
  std::vector<std::string> rows;
  std::set<std::string> documentWords;
  std::string word;

  void record() {
    if (word.size() < quillonet::WORD_LENGTH_MIN) return;
    const std::string folded = quillonet::foldUpper(word).str();
    for (const char* stop : kStopWords)
      if (folded == stop) return;
    if (!documentWords.insert(folded).second) return;
    rows.push_back(folded);
  }
  void feed(unsigned char b) {
    if (quillonet::isDroppedChar(b)) return;
    if (quillonet::isWordChar(b)) {
      if (word.size() < quillonet::WORD_LENGTH_MAX) word += static_cast<char>(b);
      return;
    }
    record();
    word.clear();
  }
  void document(std::string path, std::string_view content, bool skipHeader) {
    path = path.substr(0, 250);
    // The name after the last '/' of what is kept, when it is UTF-8, in 1252.
    const std::size_t last = path.rfind('/') + 1;
    if (quillonet::documents::isMultiByteUtf8(std::string_view(path).substr(last))) {
      path = path.substr(0, last) +
             quillonet::documents::toCp1252(std::string_view(path).substr(last),
                                            quillonet::documents::TextEncoding::kUtf8);
    }
    // The name: after the first '/' found leftwards from position n - 5 (counted from 1;
    // one in the first position does not count), without its last four characters.
    const std::size_t n = path.size();
    if (n >= 6) {
      const std::size_t slash = path.rfind('/', n - 6);
      if (slash != std::string::npos && slash >= 1) {
        for (std::size_t i = slash + 1; i < n - 4; ++i) feed(static_cast<unsigned char>(path[i]));
        record();
      }
    }
    word.clear();
    if (skipHeader) content.remove_prefix(std::min(content.size(), kWpdHeader));
    for (const char c : content) feed(static_cast<unsigned char>(c));
    record();
    if (documentWords.empty()) {
      word = "FAKE";
      record();
    }
  }
};

struct Extraction {
  explicit Extraction(std::int32_t entries) : t(quillonet::StoreCapacities{entries, 2, 8}) {
    for (const char* stop : kStopWords) {
      ++t.store.stopWordCount;
      t.store.stopWord(t.store.stopWordCount).assign(stop);
    }
    assembler = std::make_unique<quillonet::WordAssembler>(t.program, t.progress);
  }
  quillonet::testing::TestProgram t;
  std::unique_ptr<quillonet::WordAssembler> assembler;
  quillonet::BlockFile file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static quillonet::fuzzing::MemoryFile document;
  static Extraction large(40'000);
  static Extraction small(kSmallEntries);
  const bool skipHeader = data[0] & 1;
  Extraction& x = (data[0] & 2) ? small : large;
  const std::size_t nameLength = std::min<std::size_t>(data[1], size - 2);
  const std::string path =
      "/fuzz/" + std::string(reinterpret_cast<const char*>(data + 2), nameLength);
  const std::string_view content(reinterpret_cast<const char*>(data + 2 + nameLength),
                                 size - 2 - nameLength);
  document.hold(content);
  const int freeBefore = quillonet::fuzzing::lowestFreeDescriptor();

  quillonet::IndexStore& store = x.t.store;
  store.resetForBuild();
  x.t.dialog.shown.clear();
  x.t.program.buildReport.clear();
  x.assembler->beginScan();
  store.registerDocument(path);
  x.assembler->beginDocument();
  require(x.file.open(document.path()) == 0, "the document cannot be opened");
  x.assembler->extractDocumentWords(path, x.file, skipHeader);
  x.file.close();
  require(quillonet::fuzzing::lowestFreeDescriptor() == freeBefore, "a file stayed open");

  Model model;
  model.document(path, content, skipHeader);
  const std::int32_t capacity = store.capacities().entries;
  const std::size_t expected = std::min(model.rows.size(), static_cast<std::size_t>(capacity));
  require(store.entryCount() == static_cast<std::int32_t>(expected), "number of rows");
  for (std::int32_t i = 1; i <= store.entryCount(); ++i) {
    require(store.entryWord(i) == model.rows[i - 1], "row word");
    require(store.entryDocument(i) == 1, "row document");
  }
  const bool overflow = model.rows.size() > static_cast<std::size_t>(capacity);
  require(overflow == (x.t.dialog.shown.size() == 1), "the full-table notice, once");
  require(overflow == (x.t.program.buildReport.wordsRefused() > 0), "the words that found no room");
  return 0;
}
