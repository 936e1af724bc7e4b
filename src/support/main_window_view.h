// MainWindowView: what the logic reads and writes of the main window. The Qt form
// implements it for real, quillonet-cli on a terminal, the tests with a recorder.
// Texts are 8-bit (code page 1252) bytes; the skin converts them at its edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/memo_mark.h"

namespace quillonet {

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  // The status bar's one text; every writer repaints the bar at once.
  virtual void setStatusText(std::string_view text) = 0;
  virtual void setCaption(std::string_view text) = 0;
  // The caption of the label L_scan_path.
  virtual void setScanPathText(std::string_view text) = 0;

  // The edit text of the query box CbB_zoek_string, and its drop-down history.
  virtual std::string queryText() const = 0;
  virtual void setQueryText(std::string_view text) = 0;
  virtual bool queryHistoryContains(std::string_view text) const = 0;
  virtual void appendQueryHistory(std::string_view text) = 0;
  virtual void focusQueryBox() = 0;

  // The result list ListBox1; items are numbered from 0, -1 is "none selected".
  virtual void clearResults() = 0;
  virtual void appendResult(std::string_view path) = 0;
  virtual std::int32_t resultCount() const = 0;
  virtual std::string resultText(std::int32_t item) const = 0;
  virtual std::int32_t selectedResult() const = 0;
  virtual void selectResult(std::int32_t item) = 0;

  // The quick view Memo1.
  virtual void clearMemo() = 0;
  virtual void addMemoLine(std::string_view line) = 0;
  virtual void scrollMemoToTop() = 0;
  // The occurrence the quick view shows: marked and scrolled into view.
  virtual void markMemoOccurrence(const MemoMark& mark) = 0;

  // The screen cursor: the hourglass while long work runs.
  virtual void setBusyCursor(bool busy) = 0;
};

}  // namespace quillonet
