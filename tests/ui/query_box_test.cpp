// The query box: its completion keeps the case the user typed, and Enter in its open
// drop-down searches for the query chosen there.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// Answers every message (here: "build an index first") and counts them.
QPointer<QTimer> countMessages(int& count) {
  return answerEveryModal<MessageWindow>([&count](MessageWindow* dialog) {
    ++count;
    QTest::mouseClick(child<QPushButton>(*dialog, "OKButton"), Qt::LeftButton);
  });
}

TEST(QueryBox, CompletionKeepsTheCaseTyped) {
  StartedProgram started;
  started.main().appendQueryHistory("elephant");
  auto* box = child<QComboBox>(started.main(), "CbB_zoek_string");
  box->clearEditText();
  box->setFocus();
  int messages = 0;
  auto watch = countMessages(messages);
  QTest::keyClicks(box, "ELEPHANT");
  QTest::keyClick(box, Qt::Key_Return);
  delete watch;
  EXPECT_EQ(box->currentText().toStdString(), "ELEPHANT");
  EXPECT_EQ(messages, 1);  // the search ran, for the text typed
}

TEST(QueryBox, EnterInTheOpenDropDownSearches) {
  StartedProgram started;
  started.main().appendQueryHistory("giraffe");
  started.main().appendQueryHistory("zebra");
  auto* box = child<QComboBox>(started.main(), "CbB_zoek_string");
  box->setFocus();
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_NE(list, nullptr);
  list->setCurrentIndex(box->model()->index(1, 0));
  int messages = 0;
  auto watch = countMessages(messages);
  QTest::keyClick(list, Qt::Key_Return);
  QTest::qWait(50);
  delete watch;
  EXPECT_EQ(box->currentText().toStdString(), "zebra");
  EXPECT_EQ(messages, 1);
}

}  // namespace
}  // namespace quillonet::ui::testing
