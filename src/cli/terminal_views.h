// The windows of the program as quillonet-cli stands them in on a terminal: the message
// dialog prints each message as one line on standard error and answers OK; the main
// window holds the document the quick view shows and collects its lines; the build dialog turns its
// status texts into the progress line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "state/index_store.h"
#include "support/build_dialog_view.h"
#include "support/daily_rebuild_view.h"
#include "support/main_window_view.h"
#include "support/message_dialog.h"

namespace quillonet::cli {

class ProgressLine;

// One message as one terminal line: the caption and the two lines without their
// framing blanks, "caption: line1 line2" (line2 only when it is not empty), in UTF-8.
std::string messageLine(const Message& message);

class TerminalDialog : public MessageDialog {
 public:
  // `progress` (may be null) is cleared before a message is printed.
  TerminalDialog(std::FILE* stream, ProgressLine* progress);
  DialogResult show(const Message& message) override;

 private:
  std::FILE* m_stream;
  ProgressLine* m_progress;
};

class TerminalMainWindow : public MainWindowView {
 public:
  // Status texts, the caption and L_scan_path have no place on a terminal.
  void setStatusText(std::string_view) override {}
  void setCaption(std::string_view) override {}
  void setScanPathText(std::string_view) override {}

  std::string queryText() const override { return m_query; }
  void setQueryText(std::string_view text) override { m_query = text; }
  bool queryHistoryContains(std::string_view text) const override;
  void appendQueryHistory(std::string_view text) override { m_history.emplace_back(text); }
  void focusQueryBox() override {}

  void clearResults() override;
  void appendResult(std::string_view path) override { m_results.emplace_back(path); }
  std::int32_t resultCount() const override;
  std::string resultText(std::int32_t item) const override;
  std::int32_t selectedResult() const override { return m_selected; }
  void selectResult(std::int32_t item) override { m_selected = item; }

  void clearMemo() override {
    m_memo.clear();
    m_mark = {};
  }
  void addMemoLine(std::string_view line) override { m_memo.emplace_back(line); }
  void scrollMemoToTop() override {}
  void markMemoOccurrence(const MemoMark& mark) override { m_mark = mark; }

  void setBusyCursor(bool) override {}

  const std::vector<std::string>& memoLines() const { return m_memo; }
  // The occurrence the quick view marked last (length 0: none).
  const MemoMark& memoMark() const { return m_mark; }

 private:
  std::string m_query;
  std::vector<std::string> m_history;
  std::vector<std::string> m_results;
  std::int32_t m_selected = -1;
  std::vector<std::string> m_memo;
  MemoMark m_mark;
};

class TerminalBuildDialog : public BuildDialogView {
 public:
  // Progress counts the documents of `store`; `progress` may be switched off.
  TerminalBuildDialog(const IndexStore& store, ProgressLine& progress, bool subdirectories);
  // Called with two blanks and the path of every file the build tries.
  void setStatusText(std::string_view text) override;
  bool includeSubdirectories() const override { return m_subdirectories; }
  // SIGINT or SIGTERM has arrived (see stop_signals.h).
  bool stopRequested() const override;

 private:
  const IndexStore& m_store;
  ProgressLine& m_progress;
  bool m_subdirectories;
};

// The daily rebuild has no place in quillonet-cli: what loading sets is not shown.
class TerminalDailyRebuildDialog : public DailyRebuildView {
 public:
  void setRebuildTime(std::string_view) override {}
  void setRebuildDaily(bool) override {}
};

}  // namespace quillonet::cli
