// An index file with one line far longer than anything the loader keeps: the load keeps
// the first characters of the line and skips the rest as it reads it, so its memory is
// the file's buffer and the store, whatever the length. Shown under an address-space
// limit far below the line's length, in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "testing/child_process.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::kSmallTables;
using testing::TempDir;
using testing::TestProgram;

constexpr std::uintmax_t kLongLine = 256u << 20;
// The room the child gets beyond what it already uses: far less than the long line.
constexpr rlim_t kHeadroom = 64u << 20;

// `before` + kLongLine bytes of code 0 (an ordinary character, stored as a hole, so the
// file takes no disk space) + `after`.
std::string writeWithLongLine(const TempDir& dir, const std::string& before,
                              const std::string& after) {
  const std::string path = dir.write("long.qlx", before);
  std::filesystem::resize_file(path, before.size() + kLongLine);
  std::ofstream(path, std::ios::binary | std::ios::app) << after;
  return path;
}

// The address space in use now, in bytes.
rlim_t addressSpaceInUse() {
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

TEST(IndexFileLongLine, IsSkippedWithoutBeingHeldInMemory) {
  if (testing::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
  const std::string header = "10\r\n1\r\n1\r\n";
  const struct {
    const char* name;
    std::string before, after;
    std::string expected;  // what the child reports
  } rows[] = {
      {"word line", header + "/d\r\n07:30\r\nFALSE\r\n", "\r\n1\r\n/d/a.txt\r\n",
       "loaded 1/1 word=30 path=/d/a.txt dir=/d"},
      {"path line", header + "/d\r\n07:30\r\nFALSE\r\nWORD\r\n1\r\n", "\r\n",
       "loaded 1/1 word=WORD path=160 dir=/d"},
      {"directory line", header, "\r\n07:30\r\nFALSE\r\nWORD\r\n1\r\n/d/a.txt\r\n",
       "loaded 1/1 word=WORD path=/d/a.txt dir=250"},
      {"count line", "10\r\n", "\r\n1\r\n/d\r\n07:30\r\nFALSE\r\nWORD\r\n1\r\n/d/a.txt\r\n",
       "refused:  Damaged index file: line 2: the number of words is not a number"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string path = writeWithLongLine(dir, row.before, row.after);
    const testing::ChildOutcome outcome = testing::runInChild([&](std::string& report) {
      TestProgram t(kSmallTables);
      const rlim_t limit = addressSpaceInUse() + kHeadroom;
      const rlimit asLimit{limit, limit};
      if (::setrlimit(RLIMIT_AS, &asLimit) != 0) {
        report = "setrlimit failed";
        return;
      }
      if (!loadIndexFile(t.program, t.views, path)) {
        report = "refused: " + (t.dialog.shown.empty() ? "" : t.dialog.shown[0].line1);
        return;
      }
      // A text of zeros is reported by its length, any other by itself.
      const auto shown = [](std::string_view text) {
        return text.find('\0') == std::string_view::npos ? std::string(text)
                                                         : std::to_string(text.size());
      };
      report = "loaded " + std::to_string(t.store.entryCount()) + "/" +
               std::to_string(t.store.documentCount()) + " word=" + shown(t.store.entryWord(1)) +
               " path=" + shown(t.store.documentPath(1)) +
               " dir=" + shown(t.store.indexedDirectory());
    });
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.signal;
    EXPECT_EQ(outcome.report, row.expected);
  }
}

}  // namespace
}  // namespace quillonet
