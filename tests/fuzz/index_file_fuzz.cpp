// The index file loader on arbitrary bytes. A file that loads must hold a sound index
// (counts within the tables, document numbers in 1..D and never decreasing) and save
// back to a file that loads to the same index; a file that is refused must leave the
// store exactly as it was and say so in one message. No file may stay open. The file is
// read through a buffer of the smallest sizes, so that every refill path is reached, and
// now and then from a disk that fails part way. A binary file is also read in place: its
// check and a search of its first words never read outside the mapping, and what a sound
// one finds is what the search of the store it loads into finds; every loaded index saves
// as a binary file that loads to the same words of each document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "fuzz_support.h"
#include "persistence/index_file.h"
#include "persistence/index_image.h"
#include "persistence/mapped_index.h"
#include "query/index_search.h"
#include "query/mapped_index_search.h"
#include "query/query.h"
#include "testing/recorders.h"

namespace {

using quillonet::IndexStore;
using quillonet::StoreCapacities;
using quillonet::fuzzing::require;
using quillonet::testing::TestProgram;

constexpr StoreCapacities kTables{64, 12, 4};

// Everything the load may change.
std::string snapshot(const IndexStore& store) {
  std::string s = std::to_string(store.entryCount()) + "/" + std::to_string(store.documentCount()) +
                  "/" + store.indexedDirectory() + "/" + store.autoBuildTime.str() + "/" +
                  (store.autoBuildEnabled ? "T" : "F") + (store.dataModified ? "M" : "-") +
                  (store.indexPresent ? "P" : "-") + "\n";
  for (std::int32_t i = 1; i <= store.entryCount(); ++i)
    s += std::string(store.entryWord(i)) + "=" + std::to_string(store.entryDocument(i)) + "\n";
  for (std::int32_t d = 1; d <= store.documentCount(); ++d)
    s += std::string(store.documentPath(d)) + "\n";
  return s;
}

// The index itself: counts, settings and the rows in use.
std::string indexOf(const IndexStore& store) {
  std::string s = std::to_string(store.entryCount()) + "/" + std::to_string(store.documentCount()) +
                  "/" + store.indexedDirectory() + "/" + store.autoBuildTime.str() + "/" +
                  (store.autoBuildEnabled ? "T" : "F") + "\n";
  for (std::int32_t i = 1; i <= store.entryCount(); ++i)
    s += std::string(store.entryWord(i)) + "=" + std::to_string(store.entryDocument(i)) + "\n";
  for (std::int32_t d = 1; d <= store.documentCount(); ++d)
    s += std::string(store.documentPath(d)) + "\n";
  return s;
}

void requireSound(const IndexStore& store) {
  require(store.entryCount() >= 0 && store.entryCount() <= kTables.entries,
          "entry count out of range");
  require(store.documentCount() >= 0 && store.documentCount() <= kTables.documents,
          "document count out of range");
  std::int32_t previous = 1;
  for (std::int32_t i = 1; i <= store.entryCount(); ++i) {
    const std::int32_t d = store.entryDocument(i);
    require(d >= 1 && d <= store.documentCount(), "document number out of range");
    require(d >= previous, "document numbers decrease");
    previous = d;
  }
}

// The words of each document, in order, once each: what a binary file keeps of the rows.
std::string wordsOf(const IndexStore& store) {
  std::string s = std::to_string(store.documentCount()) + "/" + store.indexedDirectory() + "/" +
                  store.autoBuildTime.str() + "/" + (store.autoBuildEnabled ? "T" : "F") + "\n";
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    std::set<std::string> words;
    const auto [first, end] = store.tables().documentRows(d);
    for (std::int32_t row = first; row < end; ++row) words.emplace(store.entryWord(row + 1));
    s += std::string(store.documentPath(d)) + ":";
    for (const std::string& word : words) s += " " + word;
    s += "\n";
  }
  return s;
}

// The first words of the dictionary, each as a query of its own and as a prefix.
std::vector<std::string> firstWords(quillonet::MappedIndex& index) {
  std::vector<std::string> words;
  quillonet::MappedIndex::Cursor cursor;
  if (!index.seek({}, cursor)) return words;
  for (int n = 0; n < 4 && !cursor.atEnd(); ++n) {
    words.emplace_back(cursor.word().text);
    if (!index.next(cursor)) break;
  }
  return words;
}

// The input read in place: a search of its first words, then the whole check. A sound file
// finds what the store it loads into finds.
void searchInPlace(const std::string& path) {
  quillonet::MappedIndex index;
  if (index.open(path) != quillonet::MappedIndex::Opened::Done) return;
  const std::vector<std::string> words = firstWords(index);
  std::vector<quillonet::FoundDocument> found;
  for (const std::string& word : words) {
    for (const std::string& query : {word, word.substr(0, 2) + "*"})
      (void)quillonet::searchMappedIndex(index, quillonet::parseQueryText(query).words, found);
  }
  if (!index.check().empty()) return;
  TestProgram t(StoreCapacities::large(), quillonet::testing::kLarge);
  require(quillonet::loadIndexFile(t.program, t.views, path), "a sound binary file does not load");
  for (const std::string& word : words) {
    const quillonet::ParsedQuery parsed = quillonet::parseQueryText(word + " " + word + "*");
    require(quillonet::searchMappedIndex(index, parsed.words, found), "a sound file is damaged");
    require(found == quillonet::searchIndex(t.store, parsed.words),
            "the file and its store find other documents");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quillonet::fuzzing::MemoryFile input;
  static const std::string again = quillonet::fuzzing::scratchDirectory() + "/again.qlx";
  // The images of loaded indexes go to the scratch directory.
  static const int cacheSet =
      ::setenv("XDG_CACHE_HOME", (quillonet::fuzzing::scratchDirectory() + "/cache").c_str(), 1);
  (void)cacheSet;
  const int freeBefore = quillonet::fuzzing::lowestFreeDescriptor();
  input.hold({reinterpret_cast<const char*>(data), size});

  TestProgram t(kTables);
  t.store.setIndexedDirectory("/before");
  t.store.registerDocument("/before/one");
  t.store.appendEntry("BEFORE");
  t.store.dataModified = true;
  const std::string before = snapshot(t.store);

  // A buffer of the smallest sizes, chosen by the input's length: an input of a few
  // hundred bytes already refills it, cuts lines at its edge and splits CR from LF.
  quillonet::LineFile file(t.program.pendingIoError, quillonet::kLineFileBufferSizeMin + size % 61);
  // One input in seven meets a disk that fails part way, in the middle of the file.
  if (size % 7 == 3) file.failReadsAfter(size / 2, 100);
  const bool loaded = quillonet::loadIndexFile(t.program, t.views, input.path(), file);
  searchInPlace(input.path());
  require(quillonet::fuzzing::lowestFreeDescriptor() == freeBefore, "the load left a file open");
  require(t.mainWindow.status == "  Ready" && !t.mainWindow.busy, "window not put back");
  if (!loaded) {
    require(snapshot(t.store) == before, "a refused file changed the store");
    require(t.dialog.shown.size() == 1, "a refused file shows one message");
    return 0;
  }
  require(t.dialog.shown.empty(), "a loaded file shows no message");
  require(!t.store.dataModified && t.store.indexPresent, "flags after a load");
  requireSound(t.store);

  // Writer and reader agree: what was loaded saves to a file that loads to the same,
  // from the image the save made and from the text alike.
  require(quillonet::saveIndexFile(t.program, t.views, again), "a loaded index cannot be saved");
  TestProgram back(kTables);
  require(quillonet::loadIndexFile(back.program, back.views, again), "a saved index does not load");
  require(indexOf(back.store) == indexOf(t.store), "saved and loaded index differ");
  std::remove(quillonet::IndexImage::imagePath(again).c_str());
  TestProgram text(kTables);
  require(quillonet::loadIndexFile(text.program, text.views, again),
          "a saved index does not load as text");
  require(indexOf(text.store) == indexOf(t.store), "the image and the text give other indexes");

  // The binary file of what was loaded holds the same words of each document.
  require(quillonet::saveIndexFile(t.program, t.views, again, quillonet::IndexFileFormat::Binary),
          "a loaded index cannot be saved as a binary file");
  TestProgram binary(kTables);
  require(quillonet::loadIndexFile(binary.program, binary.views, again),
          "a binary file does not load");
  require(wordsOf(binary.store) == wordsOf(t.store), "the binary file holds another index");
  require(quillonet::fuzzing::lowestFreeDescriptor() == freeBefore, "the save left a file open");
  return 0;
}
