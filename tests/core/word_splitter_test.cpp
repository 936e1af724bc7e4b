/*
 * Checks word splitting at two levels: the masks for whole 64-byte runs, and the words a document
 * yields under a different word model. The first test takes role() as the reference and expects
 * classify() to set the matching bit for each of the 256 byte values. The second passes a model
 * derived from the shared splitter to a WordAssembler and compares what its sink collected with a
 * table.
 */
#include "core/word_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/block_file.h"
#include "core/word_extraction.h"
#include "testing/recorders.h"

namespace quillonet {
namespace {

TEST(WordSplitterTest, TheBlockClassificationGivesEveryByteItsRole) {
  const WordSplitter& splitter = wordSplitter();
  // Two runs of 64 bytes and the 64 bytes the classification may read beyond them.
  std::string bytes(3 * 64, '\0');
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const WordByte role = splitter.role(byte);
    // The byte at every position of the runs, among blanks and among letters.
    for (const char around : {' ', 'a'}) {
      // Steps of 13 give ten positions, 0 to 117, five in each run; position 65 is bit 1 of the
      // second mask.
      for (std::size_t at = 0; at < 128; at += 13) {
        bytes.assign(3 * 64, around);
        bytes[at] = static_cast<char>(byte);
        std::uint64_t parts[2];
        std::uint64_t passedOver[2];
        splitter.classify(reinterpret_cast<const unsigned char*>(bytes.data()), 2, parts,
                          passedOver);
        const std::uint64_t bit = 1ull << (at % 64);
        SCOPED_TRACE(::testing::Message() << "byte " << b << " at " << at);
        EXPECT_EQ((parts[at / 64] & bit) != 0, role == WordByte::kPart);
        EXPECT_EQ((passedOver[at / 64] & bit) != 0, role == WordByte::kPassedOver);
        // The neighbours keep their own role.
        const std::uint64_t others = parts[at / 64] & ~bit;
        // Around letters each other bit of the mask is set, around blanks none is.
        EXPECT_EQ(others, around == 'a' ? ~bit : 0u);
      }
    }
  }
}

// A second word model: '-' belongs to words, '.' ends them, and nothing is passed over.
class HyphenWords final : public WordSplitter {
 public:
  // The hyphen is settled before the shared splitter is asked; a byte that one passes over ends
  // the word here.
  WordByte role(unsigned char b) const override {
    if (b == '-') return WordByte::kPart;
    const WordByte role = wordSplitter().role(b);
    return role == WordByte::kPassedOver ? WordByte::kEnds : role;
  }
};

class KeptWords final : public WordSink {
 public:
  Kept keep(std::string_view word) override {
    words.emplace_back(word);
    return Kept::Yes;
  }
  std::vector<std::string> words;
};

TEST(WordSplitterTest, TheBuildTakesItsWordsFromTheModelItIsGiven) {
  struct Row {
    const char* name;
    std::string path;
    std::string text;
    std::vector<std::string> words;
  };
  // After 1020 blanks the word takes bytes 1020 to 1030, so the block end falls inside it. The
  // empty text leaves the file name as the only source of words.
  const Row rows[] = {
      {"the content, within a block",
       "/d/x.txt",
       "well-known end.point",
       {"WELL-KNOWN", "END", "POINT"}},
      {"the content, across a block end",
       "/d/x.txt",
       std::string(1020, ' ') + "cross-block",
       {"CROSS-BLOCK"}},
      {"the file name", "/d/first-draft.txt", "", {"FIRST-DRAFT"}},
  };
  testing::TestProgram t;
  const HyphenWords model;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KeptWords kept;
    WordAssembler assembler(t.store, kept, /*rawDocuments=*/false, model);
    BlockFile file;
    file.openBytes(row.text);
    assembler.extractDocumentWords(row.path, file, /*skipHeader=*/false);
    EXPECT_EQ(kept.words, row.words);
  }
}

}  // namespace
}  // namespace quillonet
