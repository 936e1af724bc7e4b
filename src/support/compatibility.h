// Compatibility: the switches back to the classic behaviour. Read from the settings file
// by the windows and from flags by quillonet-cli, held in Program, and asked only by the
// few places whose behaviour differs.
#pragma once

namespace quillonet {

// What a word is: the code page words of the classic program (1252 text, its letters,
// foldUpper), or Unicode's words of UTF-8 text (core/unicode_words.h).
enum class WordModel : unsigned char { kCodePage = 0, kUnicode = 1 };

struct Compatibility {
  // The fixed capacities of the classic store: 5,000,000 word rows, 50,000 documents,
  // 160-character paths, the 250/255-character cuts and the loader's limits.
  bool classicCapacity = false;
  // Every document read byte for byte, as code page 1252, whatever its content.
  bool rawDocuments = false;
};

// The classic switch selects the code page words too, and so do documents read byte for
// byte as 1252.
constexpr WordModel wordModelOf(const Compatibility& compatibility) {
  return compatibility.classicCapacity || compatibility.rawDocuments ? WordModel::kCodePage
                                                                     : WordModel::kUnicode;
}

}  // namespace quillonet
