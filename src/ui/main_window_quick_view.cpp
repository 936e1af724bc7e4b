// The quick view's handlers in the main window: the logic picks the occurrence, a worker
// thread reads the document, and its view comes back to the window's thread, where it is
// shown if no later selection, step or search has come meanwhile.
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <utility>

#include "app/index_file_commands.h"
#include "app/quick_view_command.h"
#include "app/quick_view_reads.h"
#include "query/quick_view.h"
#include "state/program.h"
#include "ui/main_window.h"

namespace quillonet::ui {
namespace {

// A read that ends sooner shows its view without the memo saying "Searching" first.
constexpr std::chrono::milliseconds kSearchingNoticeDelay{100};

}  // namespace

void MainWindow::showSelectedDocument() {
  if (pickSelectedDocument(m_program, m_commands.views)) startQuickView();
}

void MainWindow::showNextWord() {
  if (pickNextWord(m_program, m_commands.views)) stepQuickView();
}

void MainWindow::showPreviousWord() {
  if (pickPreviousWord(m_program, m_commands.views)) stepQuickView();
}

void MainWindow::showFirstWord() {
  if (pickFirstWord(m_program, m_commands.views)) stepQuickView();
}

void MainWindow::readDocumentsWith(DocumentRead read) {
  m_quickViewReads = std::make_unique<QuickViewReads>(std::move(read));
  m_stepWaiting = false;
}

bool MainWindow::quickViewReading() const { return m_quickViewReads->reading(); }

void MainWindow::stepQuickView() {
  // The read in flight is of the selected document (a new selection or search would
  // have stopped it): its text is what the step goes through.
  if (m_quickViewReads->reading()) {
    m_stepWaiting = true;
    return;
  }
  startQuickView();
}

void MainWindow::startQuickView() {
  m_stepWaiting = false;
  QuickViewRequest request = quickViewRequest(m_program, *this);
  const std::uint64_t number = m_quickViewReads->start(
      std::move(request), [this](std::uint64_t read, QuickViewContent content) {
        // On the worker's thread: the window is touched on its own thread only. It outlives
        // the workers (their end is awaited as it goes), and what it has not yet
        // received when it goes is dropped with it.
        auto shared = std::make_shared<QuickViewContent>(std::move(content));
        QMetaObject::invokeMethod(
            this, [this, read, shared] { quickViewRead(read, *shared); }, Qt::QueuedConnection);
      });
  QTimer::singleShot(kSearchingNoticeDelay, this, [this, number] {
    if (m_quickViewReads->isLatest(number)) showSearchingNotice(*this);
  });
}

void MainWindow::quickViewRead(std::uint64_t number, QuickViewContent& content) {
  if (!m_quickViewReads->claim(number)) return;
  keepViewedDocument(m_program, content);
  if (m_stepWaiting) {
    // The step goes through the text just kept.
    startQuickView();
    return;
  }
  showQuickViewContent(*this, content);
}

}  // namespace quillonet::ui
