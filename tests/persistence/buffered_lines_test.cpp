// BufferedLines against TextLines: the same lines, cut the same way, from a file read
// through the smallest buffer, so that lines start, end and are cut at every place
// around the buffer's edges.
#include "persistence/buffered_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/temp_dir.h"
#include "testing/text_lines.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TextLines;

// Lines of 0 to 700 characters (LFs among them), ended by CR, CR LF or nothing, and a
// CR as the very last byte now and then.
std::string randomLines(std::mt19937& random) {
  std::string text;
  std::uniform_int_distribution<int> length(0, 700);
  std::uniform_int_distribution<int> pick(0, 9);
  while (text.size() < 40'000) {
    const int n = pick(random) < 7 ? length(random) % 40 : length(random);
    for (int i = 0; i < n; ++i) text += pick(random) == 0 ? '\n' : static_cast<char>('a' + i % 26);
    text += pick(random) < 5 ? "\r\n" : "\r";
  }
  if (pick(random) < 5) text += "unended";
  return text;
}

TEST(BufferedLines, GiveTheLinesOfTextLinesThroughTheSmallestBuffer) {
  std::mt19937 random(11);
  TempDir dir;
  for (int round = 0; round < 6; ++round) {
    const std::string text = randomLines(random);
    const std::string path = dir.write("lines.txt", text);
    for (const std::size_t limit : {0u, 5u, 30u, 160u, 250u, 300u, 1000u}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", limit " + std::to_string(limit));
      PendingIoError error;
      LineFile file(error, kLineFileBufferSizeMin);
      file.assign(path);
      file.openForReading();
      BufferedLines buffered(file);
      TextLines inMemory(text);
      int line = 0;
      while (!inMemory.atEnd()) {
        ASSERT_FALSE(buffered.atEnd()) << "line " << line;
        bool endedA = false, wholeA = false, endedB = false, wholeB = false;
        const std::string expected(inMemory.next(limit, endedA, wholeA));
        const std::string got(buffered.next(limit, endedB, wholeB));
        ASSERT_EQ(got, expected) << "line " << line;
        ASSERT_EQ(endedB, endedA) << "line " << line;
        ASSERT_EQ(wholeB, wholeA) << "line " << line;
        ++line;
      }
      EXPECT_TRUE(buffered.atEnd());
      EXPECT_EQ(error.take(), 0);
      file.close();
    }
  }
}

}  // namespace
}  // namespace quillonet
