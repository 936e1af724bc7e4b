// The reader of index images on altered images. An index file is saved, which makes its
// image; the input then overwrites the image after its first bytes (those that name the
// index file, so that the image is taken for its own), and the image is sealed again so
// that the checks behind its checksum see the alterations. Whatever the image holds, the
// load succeeds with a sound index (the text's when the image is refused, the image's
// when it passes every check), a search on it ends, it saves, and no file stays open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/index_load_and_save.h"
#include "app/search_command.h"
#include "fuzz_support.h"
#include "persistence/index_file.h"
#include "persistence/index_image.h"
#include "query/query.h"
#include "testing/recorders.h"

namespace {

using quillonet::fuzzing::require;
using quillonet::testing::TestProgram;

constexpr quillonet::StoreCapacities kTables{64, 12, 4};

std::string indexOf(const quillonet::IndexStore& store) {
  std::string s = std::to_string(store.entryCount()) + "/" + std::to_string(store.documentCount()) +
                  "/" + store.indexedDirectory() + "/" + store.autoBuildTime.str() + "\n";
  for (std::int32_t i = 1; i <= store.entryCount(); ++i)
    s += std::string(store.entryWord(i)) + "=" + std::to_string(store.entryDocument(i)) + "\n";
  for (std::int32_t d = 1; d <= store.documentCount(); ++d)
    s += std::string(store.documentPath(d)) + "\n";
  return s;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string scratch = quillonet::fuzzing::scratchDirectory();
  static const int cacheSet = ::setenv("XDG_CACHE_HOME", (scratch + "/cache").c_str(), 1);
  (void)cacheSet;
  static const std::string index = scratch + "/image-source.qlx";

  TestProgram writer(kTables);
  writer.store.setIndexedDirectory("/docs");
  writer.store.registerDocument("/docs/a.txt");
  writer.store.appendEntry("ALPHA");
  writer.store.appendEntry("BETA");
  writer.store.registerDocument("/docs/b.txt");
  writer.store.appendEntry("ALPHA");
  require(quillonet::saveIndexFile(writer.program, writer.views, index),
          "the index cannot be saved");
  const std::string expected = indexOf(writer.store);

  const std::string image = quillonet::IndexImage::imagePath(index);
  std::string bytes = readAll(image);
  const std::size_t kept = quillonet::IndexImage::namingBytes(bytes);
  require(kept > 0 && bytes.size() > kept, "the save made no image");
  const bool genuine = std::string_view(reinterpret_cast<const char*>(data), size) ==
                       std::string_view(bytes).substr(kept);
  bytes.resize(kept);
  bytes.append(reinterpret_cast<const char*>(data), size);
  { std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes; }
  quillonet::IndexImage::seal(image);

  const int freeBefore = quillonet::fuzzing::lowestFreeDescriptor();
  TestProgram t(kTables);
  require(quillonet::loadIndexFile(t.program, t.views, index), "the index does not load");
  require(quillonet::fuzzing::lowestFreeDescriptor() == freeBefore, "the load left a file open");
  require(t.dialog.shown.empty(), "a load shows no message");
  const quillonet::IndexStore& store = t.store;
  require(store.entryCount() <= kTables.entries && store.documentCount() <= kTables.documents,
          "counts beyond the tables");
  std::int32_t previous = 1;
  for (std::int32_t i = 1; i <= store.entryCount(); ++i) {
    const std::int32_t d = store.entryDocument(i);
    require(d >= 1 && d <= store.documentCount() && d >= previous, "a row's document");
    previous = d;
  }
  if (genuine) require(indexOf(store) == expected, "the genuine image gave another index");
  // What was loaded is saved: each row's line is made in a buffer for the longest word a
  // row holds.
  for (std::int32_t i = 1; i <= store.entryCount(); ++i)
    require(store.entryWord(i).size() <= quillonet::WORD_LENGTH_MAX, "a word longer than a row");
  static const std::string copy = scratch + "/image-copy.qlx";
  require(quillonet::saveIndexFile(t.program, t.views, copy), "what was loaded cannot be saved");
  // A search on what was loaded ends, through the search aids or the rows.
  for (const char* query : {"alpha", "a* beta", "*", "zz*"}) {
    t.mainWindow.setQueryText(query);
    quillonet::search(t.program, t.views);
    require(t.mainWindow.resultCount() <= store.documentCount(), "more results than documents");
  }
  return 0;
}
