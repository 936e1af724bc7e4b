// The message dialog: its buttons, Enter and Escape, its size and its frame.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "support/message_catalogue.h"
#include "ui/busy_cursor.h"
#include "ui/message_window.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// Each test arms a callback with whenModalShown and only then calls dialog.show, which comes back
// with a DialogResult once the window has been answered. The callback therefore does all the
// looking and clicking while the message is up, and has to end by closing it. What it sees goes
// into locals that the test checks after show returns. The fixture gives every test a window of
// its own, but a test that shows several messages reuses that one window, so state left over from
// an earlier message shows up in a later one.
class MessageDialogTest : public ::testing::Test {
 protected:
  // Declared before the dialog, which is constructed with it: members are built in this order and
  // destroyed in reverse.
  BusyCursor cursor;
  MessageWindow dialog{cursor};
};

TEST_F(MessageDialogTest, EscapeDoesNothingWhileTheSecondButtonIsHidden) {
  bool stillUp = false;
  whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    QTest::keyClick(shown, Qt::Key_Escape);
    // Sampled before the OK click below, which takes the window down; the Ok result alone would
    // not show that Escape left it up.
    stillUp = shown->isVisible();
    child<QPushButton>(*shown, "OKButton")->click();
  });
  EXPECT_EQ(dialog.show(messages::notFoundInIndex()), DialogResult::Ok);
  EXPECT_TRUE(stillUp);
}

TEST_F(MessageDialogTest, EscapeChoosesTheSecondButtonWhileItIsShown) {
  whenModalShown<MessageWindow>(
      [](MessageWindow* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
  // With two buttons Escape gives Second; the question with three buttons in the next test gives
  // Cancel for the same key.
  EXPECT_EQ(dialog.show(messages::documentOpenFailed("Access denied", "/a/b.txt")),
            DialogResult::Second);
}

// A question that can be called off: its third button, Escape and its close box call it
// off, and only it has the close box.
TEST_F(MessageDialogTest, AQuestionWithThreeButtonsIsCalledOffByCancelEscapeAndTheCloseBox) {
  struct Row {
    const char* name;
    std::function<void(MessageWindow*)> answer;
    DialogResult result;
  };
  const Row rows[] = {
      {"Cancel", [](MessageWindow* shown) { child<QPushButton>(*shown, "CancelButton")->click(); },
       DialogResult::Cancel},
      {"Escape", [](MessageWindow* shown) { QTest::keyClick(shown, Qt::Key_Escape); },
       DialogResult::Cancel},
      {"close box", [](MessageWindow* shown) { shown->close(); }, DialogResult::Cancel},
      {"Don't save", [](MessageWindow* shown) { child<QPushButton>(*shown, "Cbutton")->click(); },
       DialogResult::Second},
      {"Enter", [](MessageWindow* shown) { QTest::keyClick(shown, Qt::Key_Return); },
       DialogResult::Ok},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool closeBox = false;
    whenModalShown<MessageWindow>([&](MessageWindow* shown) {
      // Read while the question is up, because the same window drops this flag again for a plain
      // message.
      closeBox = shown->windowFlags().testFlag(Qt::WindowCloseButtonHint);
      row.answer(shown);
      // An answer that does not close the question leaves it up for good.
      QTimer::singleShot(1000, shown, [shown] {
        // An answered window is already hidden, so done(0) acts only on one that is still up; it
        // ends the blocked show call and lets the result check fail instead of hanging the run.
        if (shown->isVisible()) shown->done(0);
      });
    });
    EXPECT_EQ(dialog.show(messages::saveOrDiscardQuestion()), row.result);
    EXPECT_TRUE(closeBox);
  }
  // The next message is a plain one again: no third button, no close box.
  bool thirdShown = true;
  whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    thirdShown = child<QPushButton>(*shown, "CancelButton")->isVisible();
    EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    child<QPushButton>(*shown, "OKButton")->click();
  });
  EXPECT_EQ(dialog.show(messages::notFoundInIndex()), DialogResult::Ok);
  // The flag starts out true, so this also fails if the callback never ran.
  EXPECT_FALSE(thirdShown);
}

// The window cannot be shown twice at once: a question asked meanwhile (the desktop
// ending the session while a notice waits) saves and discards nothing.
TEST_F(MessageDialogTest, AQuestionAskedWhileTheWindowIsUpIsCalledOffAtOnce) {
  // Starts as Ok so that the Cancel expected below can only come from the inner show call.
  DialogResult meanwhile = DialogResult::Ok;
  whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    // This call is made from inside the outer show and must return without waiting. The notice
    // stays up, and the OK click that follows answers the notice, not the question.
    meanwhile = dialog.show(messages::saveOrDiscardQuestion());
    child<QPushButton>(*shown, "OKButton")->click();
  });
  EXPECT_EQ(dialog.show(messages::notFoundInIndex()), DialogResult::Ok);
  EXPECT_EQ(meanwhile, DialogResult::Cancel);
}

TEST_F(MessageDialogTest, TheThreeButtonsOfAQuestionSitSideBySideWithTheirCaptionsWhole) {
  std::vector<QRect> places;
  std::vector<bool> whole;
  whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    for (const char* name : {"OKButton", "Cbutton", "CancelButton"}) {
      auto* button = child<QPushButton>(*shown, name);
      // A hidden button is recorded as an empty rectangle, which the isEmpty check below turns
      // into a failure.
      places.push_back(button->isVisible() ? button->geometry() : QRect());
      // The caption must leave more than 8 pixels of the button's width free: on a button 80 wide
      // it may take up to 71.
      whole.push_back(button->fontMetrics().horizontalAdvance(button->text()) <
                      button->width() - 8);
    }
    QTest::keyClick(shown, Qt::Key_Escape);
  });
  dialog.show(messages::saveOrDiscardQuestion());
  // Stops the test here if the callback did not record three buttons, since the loop below indexes
  // places[0] to places[2].
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(whole, (std::vector<bool>{true, true, true}));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(places[i].isEmpty());
    EXPECT_TRUE(QRect(0, 0, 614, 142).contains(places[i]));
    if (i > 0) {
      // QRect::right() is left + width - 1, so a button at 10 with width 90 ends at 99 and the
      // next may start at 100 but not at 99.
      EXPECT_LT(places[i - 1].right(), places[i].left());
    }
  }
}

TEST_F(MessageDialogTest, EnterConfirmsWhereverTheUseLeavesTheFocus) {
  struct Case {
    const char* name;
    Message message;
  };
  // All four messages go through one window in this order, so each case also meets whatever the
  // one before it left behind.
  const Case cases[] = {
      {"focus-on-ok-second-shown", messages::saveFirstQuestion()},
      {"focus-on-ok-second-hidden", messages::noIndexLoaded()},
      {"focus-left-open", messages::wrongVersion("/srv/idx/work.qlx")},
      {"focus-left-open-after-second", messages::fileOpenFailed("File not found", "/x.qlx")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    whenModalShown<MessageWindow>([](MessageWindow* shown) {
      // The key goes to the focused widget, as from a real keyboard, and to the window itself when
      // nothing has the focus.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown,
                      Qt::Key_Return);
    });
    EXPECT_EQ(dialog.show(c.message), DialogResult::Ok);
  }
}

TEST_F(MessageDialogTest, ShowsTheTextsOfTheUseAndKeepsItsSizeForOneLine) {
  const Message question = messages::saveFirstQuestion();
  const Message notice = messages::notFoundInIndex();
  struct Seen {
    QString caption, line1, line2, ok, second;
    bool secondVisible = false;
    QSize size;
  };
  Seen seen;
  auto look = [&](MessageWindow* shown) {
    // The values are matched to the fields of Seen by position, so both lists must keep the same
    // order.
    seen = {shown->windowTitle(),
            child<QLabel>(*shown, "L_vraag1")->text(),
            child<QLabel>(*shown, "L_vraag2")->text(),
            child<QPushButton>(*shown, "OKButton")->text(),
            child<QPushButton>(*shown, "Cbutton")->text(),
            child<QPushButton>(*shown, "Cbutton")->isVisible(),
            shown->size()};
    child<QPushButton>(*shown, "OKButton")->click();
  };

  whenModalShown<MessageWindow>(look);
  dialog.show(question);
  EXPECT_EQ(seen.caption, "    Message");
  EXPECT_EQ(seen.line2, "   Do you want to save it first, or continue?");
  EXPECT_EQ(seen.ok, "SaveAs");
  EXPECT_EQ(seen.second, "Cont");
  EXPECT_TRUE(seen.secondVisible);
  EXPECT_EQ(seen.size, QSize(614, 142));

  // The second message must replace every text of the first: the second button's caption goes from
  // "Cont" to "Cancel" even though the button is now hidden.
  whenModalShown<MessageWindow>(look);
  dialog.show(notice);
  EXPECT_EQ(seen.line1, "  Not found in index");
  EXPECT_EQ(seen.line2, "");
  EXPECT_EQ(seen.second, "Cancel");
  EXPECT_FALSE(seen.secondVisible);
  EXPECT_EQ(seen.size, QSize(614, 142));
}

TEST_F(MessageDialogTest, ALongPathIsShownWholeInATallerWindowThatShrinksAgain) {
  // 7 + 240 + 14 = 261 characters without a space, so plain word wrapping has nowhere to break the
  // long directory name.
  const std::string path = "/tmp/L/" + std::string(240, 'd') + "/victim.tx.qlx";
  struct Seen {
    QString line2;
    int labelHeight = 0, neededHeight = 0, okBottom = 0, panelBottom = 0;
    QSize size;
  };
  Seen seen;
  auto look = [&](MessageWindow* shown) {
    auto* line2 = child<QLabel>(*shown, "L_vraag2");
    auto* ok = child<QPushButton>(*shown, "OKButton");
    // The needed height is that of the text wrapped at the label's own width, measured in a
    // rectangle 1 << 20 high so that the height never limits it.
    seen = {line2->text(),
            line2->height(),
            line2->fontMetrics()
                .boundingRect(QRect(0, 0, line2->width(), 1 << 20), Qt::TextWordWrap, line2->text())
                .height(),
            ok->geometry().bottom(),
            child<QFrame>(*shown, "Panel1")->geometry().bottom(),
            shown->size()};
    ok->click();
  };

  whenModalShown<MessageWindow>(look);
  dialog.show(messages::fileOpenFailed("Error 3: path not found", path));
  // Every character of the path is there, in order; only break opportunities were added.
  EXPECT_EQ(QString(seen.line2).remove(QChar(0x200B)).toStdString(), path);
  // A label lower than its wrapped text would cut off the last lines.
  EXPECT_GE(seen.labelHeight, seen.neededHeight);
  EXPECT_GT(seen.size.height(), 142);
  EXPECT_EQ(seen.size.width(), 614);
  EXPECT_LT(seen.okBottom, seen.panelBottom);
  EXPECT_LT(seen.panelBottom, seen.size.height());

  // The same window again, now with a path that fits on one line: the height gained above must be
  // given back.
  whenModalShown<MessageWindow>(look);
  dialog.show(messages::fileOpenFailed("Error 3: path not found", "/short.qlx"));
  EXPECT_EQ(seen.line2, "/short.qlx");
  EXPECT_EQ(seen.size, QSize(614, 142));
}

TEST_F(MessageDialogTest, HasNoCaptionBarButtonsAndIgnoresACloseRequest) {
  // Read before any message has been shown, so these are the flags the window is constructed with.
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  // Without this hint Qt may put its default title bar buttons back, whatever the two flags above
  // say.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));

  bool stillUp = false;
  whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    shown->close();
    // close() delivers its event before it returns, so the window's state right after it tells
    // whether the request was ignored.
    stillUp = shown->isVisible();
    child<QPushButton>(*shown, "Cbutton")->click();
  });
  EXPECT_EQ(dialog.show(messages::documentOpenFailed("Access denied", "/a/b.txt")),
            DialogResult::Second);
  EXPECT_TRUE(stillUp);
}

}  // namespace
}  // namespace quillonet::ui::testing
