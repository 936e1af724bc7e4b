// The honest floors of the build and of the load: the least work that neither can avoid,
// done the fastest simple way (AVX2 where the processor has it), so that a ratio against
// them says how far the operation is from what the hardware allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/raw_file.h"

namespace quillonet::bench {

// The word starts of a piece: every byte classified as a word byte, a dropped byte or a
// separator by the word-byte table (the same 256 classes the build uses, found with two
// nibble look-ups per 32 bytes), and the positions where a run of word and dropped bytes
// begins counted. `runBefore` says whether the byte before the piece was in a run; it
// is updated for the next piece.
std::uint64_t wordStartsOf(std::string_view piece, bool& runBefore);

// The line feeds of a piece, 32 bytes to a compare.
std::uint64_t lineFeedsOf(std::string_view piece);

// "avx2" or "scalar": which of the above this processor runs.
const char* floorKind();

// True when the vector floors count as the byte-at-a-time loops do, over pseudo-random
// bytes of every value in pieces of many lengths: a floor that counts wrong is no floor.
bool floorsAgree();

// A file read from its start in pieces of one size into one buffer, aligned to 64 bytes
// and reused from file to file: what a floor reads, with nothing on top.
class AlignedReader {
 public:
  explicit AlignedReader(std::size_t pieceSize);
  // False when the file cannot be opened.
  bool open(std::string_view path);
  // The next piece, empty at the end; valid until the next call.
  std::string_view next();
  void close();

 private:
  struct Free {
    void operator()(char* p) const;
  };
  platform::RawFile m_file;
  std::unique_ptr<char, Free> m_buffer;
  std::size_t m_size;
};

}  // namespace quillonet::bench
