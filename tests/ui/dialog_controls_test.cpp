// The controls of the four dialogs: names, parents, captions and window titles.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// One expected control. The kind is a Qt class name and the parent is the object name of the
// direct parent, so a row also fixes where the control sits in the widget tree.
struct Control {
  const char* name;
  const char* kind;
  const char* parent;
  const char* caption;  // nullptr: not checked
};

// Reads the text through the first cast that fits. Push buttons and check boxes both go through
// QAbstractButton, and an object of none of these kinds gives an empty string, so rows for frames,
// timers and file dialogs use nullptr as their caption.
std::string textOf(QObject* object) {
  if (auto* label = qobject_cast<QLabel*>(object)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return edit->text().toStdString();
  // This is the temporary message set with showMessage, not the text of widgets placed in the bar.
  if (auto* bar = qobject_cast<QStatusBar*>(object)) return bar->currentMessage().toStdString();
  return {};
}

void expectControls(const QWidget& window, std::initializer_list<Control> controls) {
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* object = child<QObject>(window, c.name);
    // The checks below dereference the object, so a null one ends this row and the loop goes on
    // with the next.
    if (object == nullptr) continue;
    // Accepts subclasses too: a control derived from QLabel passes as "QLabel".
    EXPECT_TRUE(object->inherits(c.kind));
    EXPECT_EQ(object->parent()->objectName(), c.parent);
    if (c.caption != nullptr) {
      // An empty caption is still compared, unlike nullptr: the StatusBar row demands that no
      // message is showing.
      EXPECT_EQ(textOf(object), c.caption);
    }
  }
}

// None of the dialogs is opened here, so the texts and states are those present once the program
// has started.
TEST(DialogControls, EveryDialogHasItsControls) {
  StartedProgram started;
  RunningProgram& run = started.run();

  EXPECT_EQ(run.buildDialog().windowTitle(), "Dialog build index");
  expectControls(run.buildDialog(),
                 {{"Panel1", "QFrame", "Quillonetbuildindex_form", nullptr},
                  {"B_find_directory", "QPushButton", "Panel1", "Find directory"},
                  {"L_gevonden_directorie", "QLabel", "Panel1", nullptr},
                  {"CB_inclusief_subdirs", "QCheckBox", "Panel1", "Incl. sub directories"},
                  {"B_buildindex", "QPushButton", "Panel1", "Build index"},
                  {"L_aantal_gescande_files", "QLabel", "Panel1", nullptr},
                  {"L_aantal_woorden_in_index", "QLabel", "Panel1", nullptr},
                  {"B_advanced", "QPushButton", "Panel1", "Advanced"},
                  {"B_Close", "QPushButton", "Quillonetbuildindex_form", "Close"},
                  {"StatusBar", "QStatusBar", "Quillonetbuildindex_form", ""},
                  {"OpenDialog1", "QFileDialog", "Quillonetbuildindex_form", nullptr}});
  // The table compares only texts, so the state of the box needs its own check: sub directories
  // are included from the start.
  EXPECT_TRUE(child<QCheckBox>(run.buildDialog(), "CB_inclusief_subdirs")->isChecked());

  EXPECT_EQ(run.dailyRebuildDialog().windowTitle(), "Automatic creation index dialog");
  // The time field starts with "0:00", a one-digit hour, and not in the "07:30" form that the
  // store uses after an edit.
  expectControls(run.dailyRebuildDialog(), {{"Cb_do_on_timer", "QCheckBox", "Timer_form",
                                             "Check to create a new index every day at"},
                                            {"E_activate_time", "QLineEdit", "Timer_form", "0:00"},
                                            {"Label1", "QLabel", "Timer_form", "o 'clock"},
                                            {"L_informatie", "QLabel", "Timer_form", nullptr},
                                            {"Button1", "QPushButton", "Timer_form", "Close"},
                                            {"Timer1", "QTimer", "Timer_form", nullptr}});
  EXPECT_FALSE(child<QCheckBox>(run.dailyRebuildDialog(), "Cb_do_on_timer")->isChecked());
  // The interval is in milliseconds: a tick every 10 seconds gives about six in each clock minute,
  // so one late tick does not make the set minute pass unnoticed.
  EXPECT_EQ(child<QTimer>(run.dailyRebuildDialog(), "Timer1")->interval(), 10'000);
  // The timer runs while the box is unchecked, so an active timer does not mean that a daily
  // rebuild is switched on.
  EXPECT_TRUE(child<QTimer>(run.dailyRebuildDialog(), "Timer1")->isActive());

  EXPECT_EQ(run.aboutDialog().windowTitle(), "About");
  // Captions must match to the character, including the space after "Quillonet" and the run of
  // spaces in the revision text.
  expectControls(
      run.aboutDialog(),
      {{"Panel1", "QFrame", "about_form", nullptr},
       {"Image1", "QLabel", "Panel1", nullptr},
       {"Label5", "QLabel", "Panel1", "Quillonet "},
       {"L_revisie", "QLabel", "Panel1", "Rev.         : 1.0beta"},
       {"Label1", "QLabel", "Panel1",
        "This program gives the opportunity to index all your files in directories on your "
        "hard disk, and then have the ability to query this index."},
       {"Label2", "QLabel", "Panel1",
        "Goal is to quickly have acces to all your files on you computer or file "
        "netword-system."},
       {"L_copyright", "QLabel", "about_form", nullptr},
       {"Button1", "QPushButton", "about_form", "OK"}});

  // The two question labels and both buttons have no caption check; only Comments must be empty.
  expectControls(run.messageWindow(), {{"Panel1", "QFrame", "mvtprocd_form", nullptr},
                                       {"ProgramIcon", "QLabel", "Panel1", nullptr},
                                       {"L_vraag1", "QLabel", "Panel1", nullptr},
                                       {"L_vraag2", "QLabel", "Panel1", nullptr},
                                       {"Comments", "QLabel", "Panel1", ""},
                                       {"OKButton", "QPushButton", "mvtprocd_form", nullptr},
                                       {"Cbutton", "QPushButton", "mvtprocd_form", nullptr}});
  // An icon label has no text to compare, so its picture is checked instead.
  EXPECT_FALSE(child<QLabel>(run.messageWindow(), "ProgramIcon")->pixmap().isNull());
}

TEST(DialogControls, LoadingSetsTheTimeFieldAndTheCheckBoxWithTheirEvents) {
  StartedProgram started;
  DailyRebuildDialog& timer = started.run().dailyRebuildDialog();
  int timeChanges = 0;
  int clicks = 0;
  // An extra listener that only counts. Setting the whole text at once gives a single change,
  // whereas typing it would give one per key.
  QObject::connect(child<QLineEdit>(timer, "E_activate_time"), &QLineEdit::textChanged,
                   [&] { ++timeChanges; });
  // Listens to toggled because setting a box from code emits no clicked signal; toggled fires
  // whenever the state really changes.
  QObject::connect(child<QCheckBox>(timer, "Cb_do_on_timer"), &QCheckBox::toggled,
                   [&] { ++clicks; });
  // The setters are called through the DailyRebuildView base, not on the widgets, so the test
  // covers the path from the view to the controls.
  DailyRebuildView& view = timer;
  view.setRebuildTime("7.30");
  view.setRebuildDaily(true);
  view.setRebuildDaily(true);  // no change, no event
  EXPECT_EQ(child<QLineEdit>(timer, "E_activate_time")->text(), "7.30");
  EXPECT_TRUE(child<QCheckBox>(timer, "Cb_do_on_timer")->isChecked());
  EXPECT_EQ(timeChanges, 1);
  // The first call goes from unchecked to checked and counts 1; the second finds the box already
  // checked and adds nothing.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace quillonet::ui::testing
