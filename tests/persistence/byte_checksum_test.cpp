#include "persistence/byte_checksum.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillonet {
namespace {

std::string sampleBytes() {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
  return bytes;
}

// Every index file written so far carries these sums: they never change.
TEST(ByteChecksumTest, SumsOfTheFormatStayTheSame) {
  const std::string bytes = sampleBytes();
  const struct {
    std::size_t size;
    std::uint64_t sum;
  } kSums[] = {{0, 0x112560C4C79DE875ull},  {1, 0xEBF013CFF6C5EABAull},
               {31, 0x18820CEA169E125Dull}, {32, 0x494CCADDD36AD91Full},
               {33, 0xC384D20419781FD0ull}, {100, 0x0FEE6DFB3E28DB74ull}};
  for (const auto& c : kSums) EXPECT_EQ(checksumOf(bytes.data(), c.size), c.sum) << c.size;
}

// Pieces that end inside a stride, on its end, empty ones and one longer than several
// strides all sum to what the whole run does.
TEST(ByteChecksumTest, PiecesSumAsTheWholeRun) {
  const std::string bytes = sampleBytes();
  const std::vector<std::vector<std::size_t>> kCuts = {
      {}, {1}, {31}, {32}, {33}, {5, 5, 5}, {0, 0, 64}, {3, 61}, {31, 1, 1}, {99}, {40, 30, 29}};
  for (const std::vector<std::size_t>& cuts : kCuts) {
    ChecksumOfPieces pieces;
    std::size_t at = 0;
    for (const std::size_t size : cuts) {
      pieces.add(bytes.data() + at, size);
      at += size;
    }
    pieces.add(bytes.data() + at, bytes.size() - at);
    EXPECT_EQ(pieces.value(), checksumOf(bytes.data(), bytes.size())) << cuts.size();
  }
}

}  // namespace
}  // namespace quillonet
