/*
 * Runs an IndexWatch on a thread of its own and turns its update and save requests into jobs begun
 * on the window's thread. follow() compares the index in use with the watched file and folder,
 * then keeps, replaces or ends the watch. The watch's update and save hooks block in askWindow()
 * until the posted job replies. m_stopping joins the two sides: stop() sets it so that a blocked
 * hook gives up its wait and a running update sees the request, after which the thread can be
 * joined.
 */
#include "ui/live_index.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

#include "app/index_file_commands.h"
#include "app/index_load_and_save.h"
#include "app/search_command.h"
#include "core/index_update.h"
#include "platform/clock.h"
#include "ui/main_window.h"
#include "ui/window_work.h"

namespace quillonet::ui {
namespace {

// How often a watch that waits for the window's thread looks whether it is to end.
constexpr std::chrono::milliseconds kStopLook{50};

// The build's progress, shown nowhere: the update goes on behind the windows.
class QuietProgress final : public BuildProgress {
 public:
  QuietProgress(bool subfolders, const std::atomic<bool>& stopping)
      : m_subfolders(subfolders), m_stopping(stopping) {}
  void showDocument(std::string_view) override {}
  void scanBegins() override {}
  bool stopRequested() const override { return m_stopping.load(); }
  bool includeSubdirectories() const override { return m_subfolders; }
  void showNotice(const Message&) override {}

 private:
  bool m_subfolders;
  const std::atomic<bool>& m_stopping;
};

// The index brought up to date with its tree, on the work's thread, as an update of the
// Index menu does; true when it changed.
bool updateStore(Program& program, bool subfolders, const std::atomic<bool>& stopping,
                 const ChangeBatch&) {
  QuietProgress progress(subfolders, stopping);
  return updateIndex(program, progress).changed();
}

// Whether `path` is one of `batch`'s, or lies in a folder of it.
bool touches(const ChangeBatch& batch, const std::string& path) {
  if (batch.everything) return true;
  return std::any_of(batch.paths.begin(), batch.paths.end(), [&path](const std::string& changed) {
    // The '/' check keeps siblings apart: a changed "docs/a" covers "docs/a/x.txt" but not
    // "docs/ab.txt", though both begin with it.
    return path == changed ||
           (path.size() > changed.size() && path.compare(0, changed.size(), changed) == 0 &&
            path[changed.size()] == '/');
  });
}

}  // namespace

CoalescingTimes windowCoalescingTimes() {
  CoalescingTimes times;
  times.saveQuietMs = 5000;
  times.longestUnsavedMs = 60000;
  times.saveIntervalMs = 10000;
  return times;
}

LiveIndex::LiveIndex(Program& program, ProgramViews& views, WindowWork& work, MainWindow& window)
    : m_program(program), m_views(views), m_work(work), m_window(window) {}

// The thread and its hooks use this object's members, so it has to be joined before they are
// destroyed.
LiveIndex::~LiveIndex() { stop(); }

void LiveIndex::enable(bool on) {
  m_enabled = on;
  follow();
}

bool LiveIndex::stillFollowing() const {
  // Checked on the window's thread just before a job begins, since the index may have been
  // replaced after the watch posted its request. An absent directory compares unequal to m_folder.
  return m_program.indexKeptCurrent && currentIndexFilePath(m_program) == m_file &&
         m_program.indexedDirectoryOfFile == m_folder;
}

void LiveIndex::follow() {
  const bool wanted = m_enabled && !m_program.compatibility.classicCapacity &&
                      m_program.store.indexPresent && m_program.indexedDirectoryOfFile.has_value();
  if (wanted && m_watch != nullptr && currentIndexFilePath(m_program) == m_file &&
      *m_program.indexedDirectoryOfFile == m_folder)
    return;
  // The old thread must be joined first: assigning to a std::thread that is still joinable
  // terminates the program.
  stop();
  if (!wanted) return;
  m_file = currentIndexFilePath(m_program);
  m_folder = *m_program.indexedDirectoryOfFile;
  m_subfolders = m_views.buildDialog.includeSubdirectories();
  m_program.indexKeptCurrent = true;
  IndexWatchSettings settings;
  settings.folders = watchedFolders(m_program.store, m_subfolders);
  settings.leftOut = leftOutOfIndex(m_program.store);
  settings.times = windowCoalescingTimes();
  IndexWatchHooks hooks;
  hooks.update = [this](const ChangeBatch& batch) { return update(batch); };
  hooks.save = [this] { return save(); };
  // Called off the window's thread, so the text is built here and carried by value to the window's
  // thread, which alone touches the status bar.
  hooks.notice = [this](const std::string& line1, const std::string& line2) {
    postTo(this,
           [this, text = "  " + line1 + ". " + line2] { m_views.mainWindow.setStatusText(text); });
  };
  hooks.clock = [] { return platform::tickCount(); };
  // stop() leaves this true; without the reset before the new thread starts, hooks would abandon
  // their waits and updates would be told to stop.
  m_stopping = false;
  m_watch = std::make_unique<IndexWatch>(std::move(settings), std::move(hooks));
  m_thread = std::thread([this] { m_watch->run(); });
}

void LiveIndex::stop() {
  m_program.indexKeptCurrent = false;
  if (m_watch == nullptr) return;
  // Set before the join: a hook may be waiting for a job that this very thread would have to run,
  // and only the flag lets it return, within about 50 ms. The watch is destroyed last because its
  // run() is still executing until the join.
  m_stopping = true;
  m_watch->stop();
  if (m_thread.joinable()) m_thread.join();
  m_watch.reset();
}

template <typename Answer>
Answer LiveIndex::askWindow(std::function<void(std::function<void(Answer)>)> begin,
                            Answer whenStopped) {
  // Shared with the posted job, which may reply after the waiting side has given up. `begin` must
  // reply at most once, as a second set_value throws.
  auto answer = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answered = answer->get_future();
  postTo(this, [begin = std::move(begin), answer] {
    begin([answer](Answer value) { answer->set_value(value); });
  });
  while (answered.wait_for(kStopLook) != std::future_status::ready) {
    if (m_stopping.load()) return whenStopped;
  }
  return answered.get();
}

UpdateOutcome LiveIndex::update(const ChangeBatch& batch) {
  return askWindow<UpdateOutcome>(
      [this, batch](const std::function<void(UpdateOutcome)>& reply) {
        // Busy is answered without touching the store when other work runs or the index is no
        // longer the watched one.
        if (m_work.busy() || !stillFollowing()) {
          reply(UpdateOutcome::Busy);
          return;
        }
        // Shared by the two callbacks: the job writes it, and the completion reads it once the job
        // is over.
        auto changed = std::make_shared<bool>(false);
        const bool subfolders = m_subfolders;
        const bool started = m_work.start(
            [this, batch, changed, subfolders] {
              *changed = updateStore(m_program, subfolders, m_stopping, batch);
            },
            [this, batch, changed, reply] {
              // The list is refreshed before the reply releases the watch's thread.
              if (*changed) showChange(batch);
              reply(*changed ? UpdateOutcome::Changed : UpdateOutcome::Unchanged);
            });
        if (!started) reply(UpdateOutcome::Busy);
      },
      UpdateOutcome::Busy);
}

bool LiveIndex::save() {
  return askWindow<bool>(
      [this](const std::function<void(bool)>& reply) {
        if (m_work.busy() || !stillFollowing()) {
          reply(false);
          return;
        }
        saveIndexFileThen(m_program, m_views, &m_work.runner(), m_file,
                          [reply](bool saved) { reply(saved); });
      },
      false);
}

void LiveIndex::showChange(const ChangeBatch& batch) {
  MainWindowView& view = m_views.mainWindow;
  const std::int32_t selected = view.selectedResult();
  // Read before the list is rebuilt, because the row number may then belong to another document.
  const std::string selectedPath = selected >= 0 ? view.resultText(selected) : std::string();
  // relistFound() stands first so that it runs whatever is selected; the quick view is reloaded
  // only if the batch touches the document selected before.
  if (relistFound(m_program, view) && touches(batch, selectedPath)) m_window.showSelectedDocument();
}

}  // namespace quillonet::ui
