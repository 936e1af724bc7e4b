// The writer of the binary index file: the bytes it puts at their offsets, from its
// threads, make exactly the file that a plain encoding of the format gives, and the
// header, which carries the checksums, is put last.
#include "persistence/binary_index_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/binary_index_fixture.h"
#include "persistence/binary_index_format.h"
#include "persistence/byte_checksum.h"
#include "search_aids/make_search_aids.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using namespace binary_index;
using testing::HandIndex;

// The file, encoded on one thread in the order it is read, straight from the index's
// rows: the sections one after the other, each padded to 8 bytes.
std::string plainEncoding(const HandIndex& index) {
  std::map<std::string, std::set<std::int32_t>> documentsOf;
  std::map<std::int32_t, std::set<std::string>> wordsOf;
  for (const auto& [word, document] : index.entries) {
    documentsOf[word].insert(document);
    wordsOf[document].insert(word);
  }
  std::string blocks;
  std::string dictionaryIndex;
  std::string postings;
  std::string before;
  std::uint64_t word = 0;
  for (const auto& [text, documents] : documentsOf) {
    if (word++ % kBlockWords == 0) {
      append64(dictionaryIndex, blocks.size());
      append64(dictionaryIndex, postings.size());
      before.clear();
    }
    const std::size_t postingsBefore = postings.size();
    std::int32_t last = 0;
    for (const std::int32_t d : documents) {
      appendVarint(postings, static_cast<std::uint64_t>(d - last));
      last = d;
    }
    std::size_t shared = 0;
    while (shared < before.size() && shared < text.size() && before[shared] == text[shared])
      ++shared;
    blocks.push_back(static_cast<char>(shared));
    blocks.push_back(static_cast<char>(text.size() - shared));
    blocks += text.substr(shared);
    appendVarint(blocks, documents.size());
    appendVarint(blocks, postings.size() - postingsBefore);
    before = text;
  }
  std::string records;
  std::string paths;
  std::uint64_t rows = 0;
  for (std::size_t d = 1; d <= index.paths.size(); ++d) {
    paths += index.paths[d - 1];
    append64(records, paths.size());
    const auto found = wordsOf.find(static_cast<std::int32_t>(d));
    const auto words =
        static_cast<std::uint32_t>(found == wordsOf.end() ? 0 : found->second.size());
    rows += words;
    append32(records, words);
    // Flags, then size, times, device and inode: a store filled by hand has no stamps.
    records.append(44, '\0');
  }
  std::string meta;
  append64(meta, index.paths.size());
  append64(meta, documentsOf.size());
  append64(meta, rows);
  append64(meta, (documentsOf.size() + kBlockWords - 1) / kBlockWords);
  meta.push_back(index.enabled ? 1 : 0);
  meta.append(7, '\0');
  for (const std::string& text : {index.directory, index.time}) {
    append32(meta, static_cast<std::uint32_t>(text.size()));
    meta += text;
  }
  // No shape, no folders, not everything, no exclusions.
  meta.append(8 + 4 + 1 + 4, '\0');

  std::string table;
  std::string body;
  const std::uint64_t first = kHeaderSize + kSectionCount * kSectionRowSize;
  std::uint32_t kind = 0;
  for (const std::string* section :
       {&meta, &records, &paths, &dictionaryIndex, &blocks, &postings}) {
    append32(table, ++kind);
    append32(table, 0);
    append64(table, first + body.size());
    append64(table, section->size());
    append64(table, checksumOf(section->data(), section->size()));
    body += *section;
    body.append((kAlignment - body.size() % kAlignment) % kAlignment, '\0');
  }
  std::string header(kMagic, kMagicSize);
  append32(header, kVersion);
  header.append(4, '\0');
  append64(header, first + body.size());
  append32(header, kSectionCount);
  append32(header, 0);
  append64(header, checksumOf(table.data(), table.size()));
  header.append(16, '\0');
  append64(header, checksumOf(header.data(), header.size()));
  return header + table + body;
}

// Words of a few letters, so that neighbours in the dictionary share their beginnings.
std::string randomWord(std::mt19937& random) {
  std::string word(1 + random() % 12, 'A');
  for (char& c : word) c = static_cast<char>('A' + random() % 4);
  return word;
}

// `documents` documents of up to `words` words each, some of them twice in a document, as
// only a hand-made text file has them; a path of every length up to 300.
HandIndex randomIndex(unsigned draw, int documents, int words) {
  std::mt19937 random(draw);
  HandIndex index{"/r" + std::to_string(draw), draw % 2 ? "06:15" : "", draw % 2 == 1, {}, {}};
  for (int d = 1; d <= documents; ++d) {
    index.paths.push_back("/r/" + std::string(random() % 300, 'p') + std::to_string(d));
    const int count = static_cast<int>(random() % static_cast<unsigned>(words + 1));
    for (int w = 0; w < count; ++w) {
      const std::string word = randomWord(random);
      index.entries.emplace_back(word, d);
      if (random() % 16 == 0) index.entries.emplace_back(word, d);
    }
  }
  return index;
}

// Far more words than one thread is given, most in a document of their own, a few in all.
HandIndex manyWords() {
  HandIndex index{"/many", "", false, {}, {}};
  constexpr int kDocuments = 40;
  constexpr int kWordsPerDocument = 3'300;
  for (int d = 1; d <= kDocuments; ++d) {
    index.paths.push_back("/many/" + std::to_string(d));
    for (int w = 0; w < 8; ++w) index.entries.emplace_back("COMMON" + std::to_string(w), d);
    for (int w = 0; w < kWordsPerDocument; ++w)
      index.entries.emplace_back("W" + std::to_string(d * kWordsPerDocument + w), d);
  }
  return index;
}

struct Case {
  HandIndex index;
  std::string file;
};

// Each index with its file, made once for the tests below.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::vector<HandIndex> indexes{testing::threeDocuments(),
                                   {"", "", false, {}, {}},
                                   {"/e", "", false, {}, {"/e/no words"}},
                                   manyWords()};
    for (unsigned draw = 1; draw <= 4; ++draw) indexes.push_back(randomIndex(draw, 50 * draw, 60));
    std::vector<Case> made;
    for (HandIndex& index : indexes) {
      std::string file = plainEncoding(index);
      made.push_back({std::move(index), std::move(file)});
    }
    return made;
  }();
  return all;
}

// The runs the writer puts, as they come, from whichever thread.
class RecordingOutput final : public BinaryIndexOutput {
 public:
  struct Run {
    std::uint64_t offset;
    std::string bytes;
  };
  void put(std::uint64_t offset, std::string_view bytes) override {
    const std::lock_guard lock(m_mutex);
    runs.push_back({offset, std::string(bytes)});
  }
  std::vector<Run> runs;

 private:
  std::mutex m_mutex;
};

TEST(BinaryIndexWriter, SavesTheBytesOfAPlainEncodingOfTheFormat) {
  for (const auto& [index, expected] : cases()) {
    SCOPED_TRACE(index.directory + ", " + std::to_string(index.paths.size()) + " documents");
    testing::TempDir dir;
    testing::TestProgram t(StoreCapacities::large(), testing::kLarge);
    putIntoStore(index, t.store);
    ASSERT_TRUE(saveIndexFile(t.program, t.views, dir.file("index.qlx")));
    EXPECT_TRUE(testing::readFile(dir.file("index.qlx")) == expected);
  }
}

// Every byte is put once, the zeros that pad the sections too, and the header and the
// table come last, in one run.
TEST(BinaryIndexWriter, PutsEachPartOnceAtItsPlaceAndTheHeaderLast) {
  for (const auto& [index, expected] : cases()) {
    SCOPED_TRACE(index.directory + ", " + std::to_string(index.paths.size()) + " documents");
    IndexStore store(StoreCapacities::large());
    putIntoStore(index, store);
    ASSERT_TRUE(prepareSearch(store));
    RecordingOutput out;
    writeBinaryIndex(store, out);
    ASSERT_FALSE(out.runs.empty());
    EXPECT_EQ(out.runs.back().offset, 0u);
    EXPECT_EQ(out.runs.back().bytes.size(), kHeaderSize + kSectionCount * kSectionRowSize);
    std::string file(expected.size(), '\0');
    std::vector<bool> put(expected.size(), false);
    for (const RecordingOutput::Run& run : out.runs) {
      ASSERT_LE(run.offset + run.bytes.size(), file.size()) << "a run past the end";
      for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        ASSERT_FALSE(put[run.offset + i]) << "byte " << run.offset + i << " put twice";
        put[run.offset + i] = true;
      }
      file.replace(run.offset, run.bytes.size(), run.bytes);
    }
    EXPECT_TRUE(file == expected);
    EXPECT_EQ(std::find(put.begin(), put.end(), false) - put.begin(),
              static_cast<std::ptrdiff_t>(put.size()))
        << "a byte never put";
  }
}

}  // namespace
}  // namespace quillonet
