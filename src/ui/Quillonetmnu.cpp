// The main window: its creation and the handlers of its controls and menu items, each
// of which hands the work to the program's logic.
#include "ui/Quillonetmnu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>
#include <QSplitter>
#include <optional>
#include <string>

#include "app/index_file_commands.h"
#include "app/index_info.h"
#include "platform/settings_store.h"
#include "query/document_launch.h"
#include "query/query.h"
#include "query/quick_view.h"
#include "state/program.h"
#include "support/message_catalogue.h"
#include "ui/about.h"
#include "ui/program_icon.h"
#include "ui/result_list_box.h"

namespace quillonet::ui {

TQuillonetmnu_form::TQuillonetmnu_form(BusyCursor& cursor, Program& program,
                                       IndexCommands& commands, platform::Launcher& launcher,
                                       Tabout_form& aboutForm, TQuillonetbuildindex_form& buildForm)
    : m_cursor(cursor),
      m_program(program),
      m_commands(commands),
      m_launcher(launcher),
      m_aboutForm(aboutForm),
      m_buildForm(buildForm) {
  setObjectName("Quillonetmnu_form");
  setWindowIcon(programIcon());
  createControls();
  createMenus();
  resize(800, 471 + menuBar()->sizeHint().height());

  connect(m_search, &QPushButton::clicked, this, &TQuillonetmnu_form::B_searchClick);
  connect(m_query, &QComboBox::editTextChanged, this, &TQuillonetmnu_form::queryTextChanged);
  connect(m_results, &QListView::clicked, this, &TQuillonetmnu_form::resultClicked);
  connect(m_results, &ResultListBox::keyboardSelection, this, &TQuillonetmnu_form::ListBox1Click);
  connect(m_nextWord, &QPushButton::clicked, this, &TQuillonetmnu_form::B_next_wordClick);
  connect(m_previousWord, &QPushButton::clicked, this, &TQuillonetmnu_form::B_previous_wordClick);
  connect(m_firstWord, &QPushButton::clicked, this, &TQuillonetmnu_form::B_first_wordClick);
  connect(m_launch, &QPushButton::clicked, this, &TQuillonetmnu_form::B_launchClick);

  // The window sees every key before the control with the focus does.
  qApp->installEventFilter(this);

#ifndef QT_NO_SESSIONMANAGER
  // The desktop logging out asks first; a cancelled Save as cancels the logout.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    m_endAnswered = mayEndProgram(m_commands);
    manager.release();
    if (!m_endAnswered) manager.cancel();
  });
#endif
}

TQuillonetmnu_form::~TQuillonetmnu_form() { qApp->removeEventFilter(this); }

void TQuillonetmnu_form::B_searchClick() {
  quillonet::B_searchClick(m_program);
  // The rows found are in the list when the search is over.
  m_results->flush();
}

void TQuillonetmnu_form::CbB_zoek_stringChange() { quillonet::CbB_zoek_stringChange(m_program); }

void TQuillonetmnu_form::queryTextChanged() {
  // The box's change event is the user's: typing, or choosing an earlier query from the
  // list. The texts the program puts there itself (while saving, after a search) raise
  // none, so that the status bar keeps what it says.
  if (!m_programSetsQuery) CbB_zoek_stringChange();
}

void TQuillonetmnu_form::resultClicked(const QModelIndex& row) {
  // The quick view shows the selected row: make sure it is the one clicked.
  if (row.isValid() && m_results->selectedRow() != row.row()) m_results->selectRow(row.row());
  ListBox1Click();
}

void TQuillonetmnu_form::ListBox1Click() { quillonet::ListBox1Click(m_program); }

void TQuillonetmnu_form::B_next_wordClick() { quillonet::B_next_wordClick(m_program); }

void TQuillonetmnu_form::B_previous_wordClick() { quillonet::B_previous_wordClick(m_program); }

void TQuillonetmnu_form::B_first_wordClick() { quillonet::B_first_wordClick(m_program); }

void TQuillonetmnu_form::B_launchClick() { quillonet::B_launchClick(m_program, m_launcher); }

void TQuillonetmnu_form::CreatenewIndex1Click() { quillonet::CreatenewIndex1Click(m_commands); }

void TQuillonetmnu_form::Open1Click() { quillonet::Open1Click(m_commands); }

void TQuillonetmnu_form::Save1Click() { quillonet::Save1Click(m_commands); }

void TQuillonetmnu_form::Saveas1Click() { quillonet::Saveas1Click(m_commands); }

void TQuillonetmnu_form::MNU_lastfile1Click() { MNU_lastfileClick(m_commands, 1); }

void TQuillonetmnu_form::MNU_lastfile2Click() { MNU_lastfileClick(m_commands, 2); }

void TQuillonetmnu_form::MNU_lastfile3Click() { MNU_lastfileClick(m_commands, 3); }

void TQuillonetmnu_form::MNU_lastfile4Click() { MNU_lastfileClick(m_commands, 4); }

void TQuillonetmnu_form::exit1Click() {
  // Closing the main window ends the event loop; its close event asks the question.
  close();
}

void TQuillonetmnu_form::closeEvent(QCloseEvent* event) {
  // Exit, the close box and the desktop's end of the session all come here: an unsaved
  // index is never lost without the question, and a cancelled Save as keeps it open.
  if (!m_endAnswered && !mayEndProgram(m_commands)) {
    event->ignore();
    return;
  }
  saveLayout(m_commands.settings);
  event->accept();
}

namespace {

constexpr std::string_view kGeometrySetting = "window_geometry";
constexpr std::string_view kSplitterSetting = "window_splitter";

QByteArray settingBytes(platform::SettingsStore& settings, std::string_view name) {
  const std::optional<std::string> value = settings.read(name);
  if (!value) return {};
  return QByteArray::fromBase64(QByteArray::fromStdString(*value));
}

}  // namespace

void TQuillonetmnu_form::restoreLayout(platform::SettingsStore& settings) {
  const QByteArray geometry = settingBytes(settings, kGeometrySetting);
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QByteArray splitter = settingBytes(settings, kSplitterSetting);
  if (!splitter.isEmpty()) m_splitter->restoreState(splitter);
}

void TQuillonetmnu_form::saveLayout(platform::SettingsStore& settings) {
  settings.write(kGeometrySetting, saveGeometry().toBase64().toStdString());
  settings.write(kSplitterSetting, m_splitter->saveState().toBase64().toStdString());
}

void TQuillonetmnu_form::MNU_Indexinfo1Click() { showIndexInfo(); }

void TQuillonetmnu_form::showIndexInfo() {
  m_program.dialog.show(indexInfoMessage(m_program.store));
}

void TQuillonetmnu_form::MNU_hints1Click() { setHintsShown(!m_hintsShown); }

void TQuillonetmnu_form::PMNU_hints1Click() { setHintsShown(!m_hintsShown); }

void TQuillonetmnu_form::About1Click() { m_aboutForm.showModal(); }

}  // namespace quillonet::ui
