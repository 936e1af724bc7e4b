// Recorders: the windows and the message dialog as tests see them. Each keeps what the
// logic wrote, in order, and answers the modal questions from a script.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/index_build_shown.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet::testing {

class RecordingDialog : public MessageDialog {
 public:
  DialogResult show(const Message& message) override;
  // The answers of the next shows, in order; OK once they run out.
  std::deque<DialogResult> answers;
  std::vector<Message> shown;
  // The first lines of the messages shown, in order.
  std::vector<std::string> firstLines() const;
};

class RecordingMainWindow : public MainWindowView {
 public:
  void setStatusText(std::string_view text) override;
  void setCaption(std::string_view text) override { caption = text; }
  void setScanPathText(std::string_view text) override { scanPath = text; }
  std::string queryText() const override { return query; }
  void setQueryText(std::string_view text) override { query = text; }
  bool queryHistoryContains(std::string_view text) const override;
  void appendQueryHistory(std::string_view text) override { history.emplace_back(text); }
  void focusQueryBox() override { ++queryFocusCount; }
  void clearResults() override;
  void appendResult(std::string_view path) override { results.emplace_back(path); }
  std::int32_t resultCount() const override { return static_cast<std::int32_t>(results.size()); }
  std::string resultText(std::int32_t item) const override { return results.at(item); }
  std::int32_t selectedResult() const override { return selected; }
  void selectResult(std::int32_t item) override { selected = item; }
  void clearMemo() override { memo.clear(); }
  void addMemoLine(std::string_view line) override { memo.emplace_back(line); }
  void scrollMemoToTop() override { ++memoScrolls; }
  void markMemoOccurrence(const MemoMark& shown) override { marks.push_back(shown); }
  void setBusyCursor(bool on) override;

  // Runs after each status text is kept, as the window's events would at a painting.
  std::function<void()> onStatus;
  std::string status;
  std::vector<std::string> statusHistory;  // every status text, in order
  std::string caption;
  std::string scanPath;
  std::string query;
  std::vector<std::string> history;
  std::vector<std::string> results;
  std::int32_t selected = -1;
  std::vector<std::string> memo;
  int memoScrolls = 0;
  std::vector<MemoMark> marks;  // every occurrence marked, in order
  int queryFocusCount = 0;
  bool busy = false;
  int busyCount = 0;  // times the hourglass was set
};

class RecordingBuildDialog : public BuildDialogView {
 public:
  void setStatusText(std::string_view text) override {
    {
      const std::lock_guard lock(m_mutex);
      statusHistory.emplace_back(text);
    }
    if (onStatus) onStatus(text);
  }
  bool includeSubdirectories() const override { return subdirectories; }
  // The user presses Stop once this many files have been tried (never when negative).
  // Asked by the readers of documents on their threads too.
  bool stopRequested() const override {
    const std::lock_guard lock(m_mutex);
    return stopAfterFiles >= 0 && statusHistory.size() >= static_cast<std::size_t>(stopAfterFiles);
  }
  bool subdirectories = true;
  int stopAfterFiles = -1;
  // Runs after each status text is kept, on the build's thread.
  std::function<void(std::string_view)> onStatus;
  std::vector<std::string> statusHistory;

 private:
  mutable std::mutex m_mutex;
};

class RecordingDailyRebuildDialog : public DailyRebuildView {
 public:
  void setRebuildTime(std::string_view text) override { time = text; }
  void setRebuildDaily(bool checked) override { rebuildDaily = checked; }
  std::string time;
  bool rebuildDaily = false;
};

// The classic behaviour, which the tests of the classic limits run in.
inline constexpr Compatibility kClassic{.classicCapacity = true, .rawDocuments = false};
// The large capacities and uncut paths of the default behaviour.
inline constexpr Compatibility kLarge{.classicCapacity = false, .rawDocuments = false};

// A whole program over recorders, with a store of the given capacities, in the classic
// behaviour unless asked otherwise; `progress` is a build's progress on the recorders.
struct TestProgram {
  explicit TestProgram(StoreCapacities capacities = {}, Compatibility compatibility = kClassic);
  IndexStore store;
  RecordingDialog dialog;
  RecordingMainWindow mainWindow;
  RecordingBuildDialog buildDialog;
  RecordingDailyRebuildDialog dailyRebuildDialog;
  ProgramViews views;
  ViewsBuildProgress progress;
  Program program;
};

}  // namespace quillonet::testing
