// LiveIndex: keeps the index of the windows current with its tree while the program runs,
// when the setting is on and the index in memory is its file's: an IndexWatch on a thread
// of its own whose updates and saves run as jobs of the window's work, with the result
// list and the quick view following each update.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/index_watch.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet::ui {

class MainWindow;
class WindowWork;

class LiveIndex : public QObject {
 public:
  LiveIndex(Program& program, ProgramViews& views, WindowWork& work, MainWindow& window);
  // Ends the watch; what it left unsaved is saved by the end of the program.
  ~LiveIndex() override;
  LiveIndex(const LiveIndex&) = delete;
  LiveIndex& operator=(const LiveIndex&) = delete;

  // The setting: on, an index with a file is kept current (never in the classic mode).
  void enable(bool on);
  // Starts, moves or ends the watch as the index in use asks: its file, its directory.
  // Called on the window's thread whenever the work on the store has ended.
  void follow();
  // True while the index in memory is watched.
  bool watching() const { return m_watch != nullptr; }

 private:
  void stop();
  // The hooks of the watch, called on its thread: each waits for the window's thread.
  UpdateOutcome update(const ChangeBatch& batch);
  bool save();
  // Runs `begin` on the window's thread and waits for the answer it hands its reply; the
  // answer is `whenStopped` once the watch is asked to end meanwhile.
  template <typename Answer>
  Answer askWindow(std::function<void(std::function<void(Answer)>)> begin, Answer whenStopped);
  // On the window's thread, after an update changed the index.
  void showChange(const ChangeBatch& batch);
  bool stillFollowing() const;

  Program& m_program;
  ProgramViews& m_views;
  WindowWork& m_work;
  MainWindow& m_window;
  bool m_enabled = false;
  std::string m_file;
  std::string m_folder;
  bool m_subfolders = true;
  std::atomic<bool> m_stopping{false};
  std::unique_ptr<IndexWatch> m_watch;
  std::thread m_thread;
};

// How the windows gather and save: the list follows within the quarter second a burst
// takes to settle; the file is written after five quiet seconds, at most every ten.
CoalescingTimes windowCoalescingTimes();

}  // namespace quillonet::ui
