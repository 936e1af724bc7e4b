// The windows of the program as quillonet-cli stands them in on a terminal: the message
// dialog prints each message as one line on standard error and answers OK; the main
// window drops what is written into it; the build dialog turns its status texts into the
// progress line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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

// The main window has no place on a terminal: what the load, the save and the build
// write into it is dropped, and it lists no document (the view of one is printed
// from what readQuickView returns).
class TerminalMainWindow : public MainWindowView {
 public:
  void setStatusText(std::string_view) override {}
  void setCaption(std::string_view) override {}
  void setScanPathText(std::string_view) override {}

  std::string queryText() const override { return {}; }
  void setQueryText(std::string_view) override {}
  bool queryHistoryContains(std::string_view) const override { return false; }
  void appendQueryHistory(std::string_view) override {}
  void focusQueryBox() override {}

  void clearResults() override {}
  void appendResult(std::string_view) override {}
  std::int32_t resultCount() const override { return 0; }
  std::string resultText(std::int32_t) const override { return {}; }
  std::int32_t selectedResult() const override { return -1; }
  void selectResult(std::int32_t) override {}

  void clearMemo() override {}
  void addMemoLine(std::string_view) override {}
  void scrollMemoToTop() override {}
  void markMemoOccurrence(const MemoMark&) override {}

  void setBusyCursor(bool) override {}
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
