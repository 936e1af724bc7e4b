// quillonet-cli over packages shaped to hurt their reader: a spine and a slide list of
// very many items, XML nested deeper than any document, a text of many megabytes. Each
// build runs in a child within a time budget (and an address space where memory is what
// is at stake): every such package is indexed within it, or reported; the build never
// hangs or aborts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/cli_run.h"
#include "testing/package_parts.h"
#include "testing/temp_dir.h"
#include "testing/zip_file.h"

namespace quillonet {
namespace {

using testing::CliLimits;
using testing::CliOutcome;
using testing::TempDir;
using testing::ZipEntries;
using namespace std::chrono_literals;

const std::string kCli = QUILLONET_BIN_DIR "/quillonet-cli";
const std::string kLists = QUILLONET_FIXTURE_DIR "/lists";

// A book of `items` chapters in the spine, all one part but the last, which holds the
// word "lastchapter"; the spine lists the manifest's items backwards.
ZipEntries bookOfManyChapters(int items) {
  std::vector<std::pair<std::string, std::string>> manifest;
  std::vector<std::string> spine;
  for (int i = 0; i < items; ++i)
    manifest.emplace_back("chapter" + std::to_string(i), i == 0 ? "last.xhtml" : "c.xhtml");
  for (int i = items - 1; i >= 0; --i) spine.push_back("chapter" + std::to_string(i));
  return {{"mimetype", testing::kEpubMimetype},
          {"META-INF/container.xml", testing::epubContainer("book.opf")},
          {"book.opf", testing::epubPackageDocument(manifest, spine)},
          {"c.xhtml", testing::epubChapter("chapterword")},
          {"last.xhtml", testing::epubChapter("lastchapter")}};
}

// A presentation of `slides` slides in the same way: the last one says "lastslide".
ZipEntries presentationOfManySlides(int slides) {
  std::vector<std::pair<std::string, std::string>> targets;
  std::vector<std::string> list;
  for (int i = 0; i < slides; ++i)
    targets.emplace_back("rId" + std::to_string(i),
                         i == 0 ? "slides/slide2.xml" : "slides/slide1.xml");
  for (int i = slides - 1; i >= 0; --i) list.push_back("rId" + std::to_string(i));
  return {{"[Content_Types].xml", testing::kContentTypes},
          {"ppt/presentation.xml", testing::presentationWithSlides(list)},
          {"ppt/_rels/presentation.xml.rels", testing::presentationRelationships(targets)},
          {"ppt/slides/slide1.xml", testing::presentationSlide("slideword")},
          {"ppt/slides/slide2.xml", testing::presentationSlide("lastslide")}};
}

// A document whose one paragraph lies `levels` elements deep.
ZipEntries deeplyNestedDocument(int levels) {
  const std::string paragraph = "<w:p><w:r><w:t>deepword</w:t></w:r></w:p>";
  return {
      {"[Content_Types].xml", testing::kContentTypes},
      {"word/document.xml",
       R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" +
           testing::nestedElements("a", levels, paragraph) + "</w:document>"}};
}

// A document of `megabytes` of text in paragraphs of words, the last of them
// "lastparagraph". The words run through more than a deflate window, so that the part
// packs as text does, not as a bomb.
ZipEntries documentOfText(std::size_t megabytes) {
  std::string body =
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
  body.reserve((megabytes << 20) + 4096);
  for (int word = 0; body.size() < (megabytes << 20);) {
    body += "<w:p><w:r><w:t>";
    for (const int end = word + 100; word < end; ++word)
      body += "word" + std::to_string(10'000 + word % 9'973) + " ";
    body += "</w:t></w:r></w:p>";
  }
  body += "<w:p><w:r><w:t>lastparagraph</w:t></w:r></w:p></w:body></w:document>";
  return {{"[Content_Types].xml", testing::kContentTypes}, {"word/document.xml", body}};
}

// The sanitizers' Debug builds make each part's allocations many times as slow: fewer
// parts and a longer budget keep their runs of the suite clear of a busy machine's
// pauses (the optimised build is the one that tells a table from a look-up item by item).
constexpr bool kSanitized = testing::kAddressSanitizer || testing::kThreadSanitizer;
constexpr int kManyItems = kSanitized ? 10'000 : 30'000;
constexpr int kBudgetScale = kSanitized ? 4 : 1;

TEST(HostilePackages, AreIndexedWithinTheirBudgetOrReported) {
  const struct {
    const char* file;
    std::function<ZipEntries()> entries;
    CliLimits limits;
    // A word the document's text gives once it was read to its end, or the reason it is
    // reported for.
    const char* word;
    const char* reported;
  } rows[] = {
      // Looked up one by one, 30,000 spine items or slides took about 15 s; by table
      // 0.3 s.
      {"spine.epub", [] { return bookOfManyChapters(kManyItems); }, {0, 5s}, "lastchapter", ""},
      {"slides.pptx",
       [] { return presentationOfManySlides(kManyItems); },
       {0, 5s},
       "lastslide",
       ""},
      // Expat holds every open element: 33 million of them took 4.8 GB.
      {"deep.docx",
       [] { return deeplyNestedDocument(100'000); },
       {0, 10s},
       "deepword",
       "damaged or truncated"},
      // Its text is held once: the part, its text in UTF-8 and two copies converted took
      // 3.3 times the text, with no room for them in 80 MB (and the 36 MB of address
      // space that ICU's data file takes).
      {"text.docx", [] { return documentOfText(20); }, {80 + 36, 10s}, "lastparagraph", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    if (row.limits.addressSpaceMegabytes > 0 && kSanitized) continue;
    CliLimits limits = row.limits;
    limits.budget *= kBudgetScale;
    const TempDir dir;
    dir.mkdir("tree");
    testing::writeZip(dir.file("tree/") + row.file, row.entries());
    const std::string index = dir.file("x.qlx");
    const CliOutcome built = testing::runCliProgram(
        kCli, {"build", dir.file("tree"), "--lists", kLists, "-o", index}, dir.path(), limits);
    EXPECT_TRUE(built.inTime) << "killed at the end of its budget";
    if (!built.inTime) continue;
    EXPECT_EQ(built.exitCode, 0) << built.err;
    const std::string path = dir.file("tree/") + row.file;
    if (*row.reported != '\0') {
      EXPECT_NE(
          built.err.find(std::string("Indexed by its name only: ") + row.reported + " " + path),
          std::string::npos)
          << built.err;
      continue;
    }
    EXPECT_EQ(built.err.find("Indexed by its name only"), std::string::npos) << built.err;
    const CliOutcome found = testing::runCliProgram(kCli, {"search", index, row.word}, dir.path());
    EXPECT_EQ(found.out, path + "\n");
  }
}

}  // namespace
}  // namespace quillonet
