// The quick view on arbitrary document bytes, of each document kind, for an arbitrary
// query and occurrence: it must end, leave no file open, and show either one of its
// fixed texts or a stretch of at most about 1,000 characters, each one that may be
// shown (never a '.', a CR, an LF or another control code).
//
// Input: byte 0 picks the kind (.txt, .doc, .rtf, .wpd), byte 1 the occurrence (1-16),
// then the query text up to the first LF, then the document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/quick_view_command.h"
#include "app/search_command.h"
#include "core/byte_classes.h"
#include "fuzz_support.h"
#include "query/query.h"
#include "query/quick_view.h"
#include "testing/recorders.h"

namespace {

using quillonet::fuzzing::require;

constexpr const char* kKinds[] = {"doc.txt", "doc.DOC", "doc.rtf", "doc.WPD"};
// Every byte taken is shown as one character at most, from VIEW_CHARS_BEFORE before the
// occurrence to VIEW_CHARS_AFTER after it.
constexpr std::size_t kStretchMax = quillonet::VIEW_CHARS_BEFORE + quillonet::VIEW_CHARS_AFTER + 1;

bool isFixedText(const std::vector<std::string>& memo) {
  return memo.size() >= 3 && memo[0] == "  " && memo[1] == "  " &&
         (memo[2] == "       no more matches found in document" || memo[2] == " Document:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string path = quillonet::fuzzing::scratchDirectory() + "/" + kKinds[data[0] & 3];
  const std::int32_t hit = 1 + data[1] % 16;
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t lineEnd = input.find('\n');
  const std::string_view query = input.substr(0, lineEnd);
  const std::string_view document =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  quillonet::fuzzing::writeWholeFile(path, document);

  quillonet::testing::TestProgram t(quillonet::StoreCapacities{4, 2, 2});
  // The .WPD documents are found with "*.WPD": the view passes over their header.
  t.program.programDirectory = quillonet::fuzzing::scratchDirectory();
  static const bool patternsWritten = [&] {
    quillonet::fuzzing::writeWholeFile(
        std::string(t.program.programDirectory.view()) + "/file_extensions_for_index.txt",
        "10\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n*.WPD\r\n");
    return true;
  }();
  (void)patternsWritten;
  t.mainWindow.results = {path};
  t.mainWindow.query = std::string(query);
  quillonet::parseQuery(t.program, t.views);
  t.program.hitNumber = hit;
  const int freeBefore = quillonet::fuzzing::lowestFreeDescriptor();
  quillonet::showQuickView(t.program, t.views);
  require(quillonet::fuzzing::lowestFreeDescriptor() == freeBefore, "a file stayed open");
  require(!t.mainWindow.busy, "the hourglass stays");
  require(t.program.hitNumber == hit, "the view changed the occurrence");
  if (isFixedText(t.mainWindow.memo)) return 0;

  std::size_t shown = 0;
  for (const std::string& line : t.mainWindow.memo) {
    shown += line.size();
    for (const char c : line) {
      const auto b = static_cast<unsigned char>(c);
      require(b != 13 && (b == ' ' || quillonet::isShowableChar(b)), "a byte that is not shown");
      require(!quillonet::isDroppedChar(b), "a dropped byte is shown");
    }
  }
  require(shown <= kStretchMax, "the stretch is too long");
  require(t.mainWindow.memoScrolls == 1, "the memo is scrolled to its top once");
  return 0;
}
