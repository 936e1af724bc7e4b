// Ending the program with an unsaved index: the window's close box and Exit ask the
// unsaved-data question, and a Save as that is cancelled keeps the program running.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

enum class Answer { Cont, SaveAsCancelled, SaveAsChosen };

struct CloseCase {
  const char* name;
  bool byExit;  // Exit in the Index menu rather than the close box
  Answer answer;
  bool closed;
};

TEST(Closing, UnsavedIndexIsNeverLostByClosingTheWindow) {
  const CloseCase cases[] = {
      {"close box, Cont", false, Answer::Cont, true},
      {"close box, Save as cancelled", false, Answer::SaveAsCancelled, false},
      {"close box, Save as chosen", false, Answer::SaveAsChosen, true},
      {"Exit, Save as cancelled", true, Answer::SaveAsCancelled, false},
      {"Exit, Cont", true, Answer::Cont, true},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartedProgram started;
    started.run().store().dataModified = true;
    const std::string saved = started.work().file("kept.qlx");
    int questions = 0;
    auto watch = answerEveryModal<MessageWindow>([&](MessageWindow* dialog) {
      ++questions;
      if (c.answer != Answer::Cont) {
        whenModalShown<QFileDialog>([&](QFileDialog* files) {
          if (c.answer == Answer::SaveAsChosen) {
            // Typed into the name box, as the user does; the dialog's own selection may
            // still be catching up with its directory.
            child<QLineEdit>(*files, "fileNameEdit")->setText(QString::fromStdString(saved));
            QMetaObject::invokeMethod(files, "accept");
          } else {
            QMetaObject::invokeMethod(files, "reject");
          }
        });
      }
      QTest::mouseClick(
          child<QPushButton>(*dialog, c.answer == Answer::Cont ? "Cbutton" : "OKButton"),
          Qt::LeftButton);
    });
    if (c.byExit) {
      started.main().exitProgram();
    } else {
      started.main().close();  // what the close box does
    }
    // A save runs on the work's thread; the window closes at its end.
    waitForWork(started.run());
    delete watch;
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(started.main().isVisible(), !c.closed);
    EXPECT_EQ(std::filesystem::exists(saved), c.answer == Answer::SaveAsChosen)
        << started.run().store().indexFileDirectory << " " << started.run().store().indexFileName;
    EXPECT_EQ(started.run().store().dataModified, c.answer != Answer::SaveAsChosen);
  }
}

TEST(Closing, SavedIndexClosesWithoutAQuestion) {
  StartedProgram started;
  int questions = 0;
  auto watch = answerEveryModal<MessageWindow>([&](MessageWindow* dialog) {
    ++questions;
    dialog->done(1);
  });
  started.main().close();
  delete watch;
  EXPECT_EQ(questions, 0);
  EXPECT_FALSE(started.main().isVisible());
}

}  // namespace
}  // namespace quillonet::ui::testing
