// BenchProgram: a whole program over views that keep only what the kernels look at, so
// that a kernel times the logic and not a recorder; and the settings of one bench run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/index_build_shown.h"
#include "platform/raw_file.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet::bench {

class QuietDialog : public MessageDialog {
 public:
  DialogResult show(const Message&) override {
    ++shown;
    return DialogResult::Ok;
  }
  std::int64_t shown = 0;
};

class QuietMainWindow : public MainWindowView {
 public:
  void setStatusText(std::string_view) override {}
  void setCaption(std::string_view) override {}
  void setScanPathText(std::string_view) override {}
  std::string queryText() const override { return query; }
  void setQueryText(std::string_view text) override { query = text; }
  bool queryHistoryContains(std::string_view) const override { return true; }
  void appendQueryHistory(std::string_view) override {}
  void focusQueryBox() override {}
  void clearResults() override { results.clear(); }
  void appendResult(std::string_view path) override { results.emplace_back(path); }
  std::int32_t resultCount() const override { return static_cast<std::int32_t>(results.size()); }
  std::string resultText(std::int32_t item) const override { return results.at(item); }
  std::int32_t selectedResult() const override { return selected; }
  void selectResult(std::int32_t item) override { selected = item; }
  void clearMemo() override { memoLines = 0; }
  void addMemoLine(std::string_view line) override {
    ++memoLines;
    lastMemoLine = line;
  }
  void scrollMemoToTop() override {}
  void markMemoOccurrence(const MemoMark&) override {}
  void setBusyCursor(bool) override {}

  std::string query;
  std::vector<std::string> results;
  std::int32_t selected = -1;
  std::int64_t memoLines = 0;
  std::string lastMemoLine;
};

class QuietBuildDialog : public BuildDialogView {
 public:
  void setStatusText(std::string_view) override {}
  bool includeSubdirectories() const override { return true; }
  bool stopRequested() const override { return false; }
};

class QuietDailyRebuildDialog : public DailyRebuildView {
 public:
  void setRebuildTime(std::string_view) override {}
  void setRebuildDaily(bool) override {}
};

// One program with a store of the given capacities (by default the classic ones, which a
// full EntryTable fills); `listDirectory` holds the two list files.
struct BenchProgram {
  explicit BenchProgram(std::string_view listDirectory, StoreCapacities capacities = {});
  IndexStore store;
  QuietDialog dialog;
  QuietMainWindow mainWindow;
  QuietBuildDialog buildDialog;
  QuietDailyRebuildDialog dailyRebuildDialog;
  ProgramViews views;
  ViewsBuildProgress progress;
  Program program;
};

// What one run of the kernels is given on its command line.
struct BenchSettings {
  std::string lists;                                         // directory of the two list files
  std::vector<std::pair<std::string, std::string>> corpora;  // label, directory
  std::string fullIndex;                // an index file whose EntryTable is full
  std::string special;                  // pathological.txt, ordinary.txt, deep-hit.txt
  std::string hitWord;                  // the word of deep-hit.txt
  std::string scratch;                  // where the save kernel writes
  std::vector<std::string> queryWords;  // common, middle, rare: words of the full index
  bool largeStore = false;  // the full index is loaded into the growing store (--large-store)
};

// A file read from its start in pieces of a fixed size through the program's raw reads,
// into one buffer of its own: what a baseline reads, without any rule on top.
class PieceReader {
 public:
  explicit PieceReader(std::size_t pieceSize);
  // False when the file cannot be opened.
  bool open(std::string_view path);
  // The next piece, empty at the end; valid until the next call.
  std::string_view next();
  void close();

 private:
  platform::RawFile m_file;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_size;
};

// The size of a file, counted by reading it whole; 0 when it cannot be opened.
std::uint64_t fileSize(const std::string& path);

// Registration of each group of kernels, for what the settings provide; each kernel
// keeps a copy of what it needs.
void registerBuildKernels(const BenchSettings& settings);
void registerIndexFileKernels(const BenchSettings& settings);
void registerQueryKernels(const BenchSettings& settings);
void registerQuickViewKernels(const BenchSettings& settings);

}  // namespace quillonet::bench
