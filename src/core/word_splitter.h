// WordSplitter: what a word is and where it begins and ends, asked by every reader of
// words (the build, the query parser, the quick view), so that they never split a text
// differently. A word model implements it; today's model is the byte-class table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillonet {

// What one byte of a text does to the word in progress.
enum class WordByte : std::uint8_t {
  kEnds,        // ends the word (and belongs to none)
  kPart,        // belongs to the word
  kPassedOver,  // belongs to no word; the word runs on across it
};

class WordSplitter {
 public:
  virtual ~WordSplitter() = default;

  // The role of byte `b` in a document or a file name.
  virtual WordByte role(unsigned char b) const = 0;
  // The roles of `chunks` runs of 64 bytes from `bytes`, one bit per byte: in parts[i]
  // the bytes of run i that belong to a word, in passedOver[i] those passed over. Every
  // run is read whole, also where the text ends inside it. The default asks role() for
  // each byte; a model gives the build's block loop its own faster way.
  virtual void classify(const unsigned char* bytes, std::size_t chunks, std::uint64_t* parts,
                        std::uint64_t* passedOver) const;
  // Whether `b` belongs to a word of a query: a word byte, or the '*' that makes a query
  // word a prefix. Every other byte of a query ends its word.
  bool inQueryWord(unsigned char b) const { return b == '*' || role(b) == WordByte::kPart; }

  // role() of every byte, for a reader that takes many bytes one by one.
  std::array<WordByte, 256> roles() const;
};

// The word model of the program: the byte classes of core/byte_classes.h (digits, the
// letters A-Z, a-z and eleven letters above 127 make words; '.' and byte 31 are passed
// over). Lives as long as the program.
const WordSplitter& wordSplitter();

}  // namespace quillonet
